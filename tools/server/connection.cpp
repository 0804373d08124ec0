/*
 * Finds sockets of this process by their addresses, going through its open descriptors instead of
 * asking the HTTP library. OpenFiles lists the descriptors, EndpointsOf looks up both ends of
 * each, and Describe turns an end into numeric text and a port. One public function matches a
 * single request, the other shuts down whatever is connected on a local port.
 */
#include "tools/server/connection.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>

namespace arhunt::server {
namespace {

struct Address {
    std::string host;  // numeric, as the request parser writes it
    int port = 0;
};

struct Endpoints {
    Address local;
    Address peer;
};

std::optional<Address> Describe(const sockaddr_storage& address, socklen_t length)
{
    // Other sockets (a Unix socket inherited from the parent) have no numeric port.
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6) return std::nullopt;
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    // The numeric flags avoid name lookups and give the port as digits, which std::stoi needs.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return std::nullopt;
    }
    return Address{host, std::stoi(port)};
}

// None for anything but a connected socket.
std::optional<Endpoints> EndpointsOf(int fd)
{
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    // A listening socket has no peer and fails the second call; plain files and pipes fail the
    // first.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        return std::nullopt;
    }
    std::optional<Address> localAddress = Describe(local, localLength);
    std::optional<Address> peerAddress = Describe(peer, peerLength);
    if (!localAddress || !peerAddress) return std::nullopt;
    return Endpoints{*localAddress, *peerAddress};
}

std::vector<int> OpenFiles()
{
    std::vector<int> fds;
    std::error_code error;
    // With an error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) fds.push_back(std::stoi(name));
    }
    return fds;
}

}  // namespace

std::optional<int> FindConnectionSocket(const httplib::Request& request)
{
    for (const int fd : OpenFiles()) {
        const std::optional<Endpoints> ends = EndpointsOf(fd);
        // Connections to one server share the local end, so the peer is needed to tell them apart.
        if (ends && ends->local.port == request.local_port && ends->peer.port == request.remote_port &&
            ends->local.host == request.local_addr && ends->peer.host == request.remote_addr) {
            return fd;
        }
    }
    return std::nullopt;
}

void ShutDownConnections(int localPort)
{
    for (const int fd : OpenFiles()) {
        const std::optional<Endpoints> ends = EndpointsOf(fd);
        // Ends traffic both ways but leaves the descriptor open for its owner to close.
        if (ends && ends->local.port == localPort) shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace arhunt::server
