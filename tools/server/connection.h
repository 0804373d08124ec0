// Finds the socket a request came on, for the "refuse" fault, which drops the connection
// without an answer: the request does not carry its socket, so it is found by its addresses.
#pragma once

#include <httplib.h>

#include <optional>

namespace arhunt::server {

// The open socket whose local and peer addresses are the request's; none when there is none.
std::optional<int> FindConnectionSocket(const httplib::Request& request);

}  // namespace arhunt::server
