// The sockets of the server's open connections, found through the process's file table: the
// library hands a request no socket, yet the "refuse" fault must drop the request's connection
// and a stop must end the connections that wait idle for a next request.
#pragma once

#include <httplib.h>

#include <optional>

namespace arhunt::server {

// The open socket whose local and peer addresses are the request's; none when there is none.
std::optional<int> FindConnectionSocket(const httplib::Request& request);

// Shuts down every connection accepted on `localPort`, so that its worker ends at once
// instead of waiting out the keep-alive time.
void ShutDownConnections(int localPort);

}  // namespace arhunt::server
