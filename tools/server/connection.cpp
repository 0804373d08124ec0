#include "tools/server/connection.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <netdb.h>
#include <sys/socket.h>

namespace arhunt::server {
namespace {

// The address as the request parser writes it (numeric host), and the port.
bool Describe(const sockaddr_storage& address, socklen_t length, std::string& host, int& port)
{
    char hostText[NI_MAXHOST];
    char portText[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, hostText, sizeof hostText, portText,
                    sizeof portText, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return false;
    }
    host = hostText;
    port = std::stoi(portText);
    return true;
}

bool HasAddresses(int fd, const httplib::Request& request)
{
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        return false;
    }
    std::string localHost, peerHost;
    int localPort = 0, peerPort = 0;
    return Describe(local, localLength, localHost, localPort) && Describe(peer, peerLength, peerHost, peerPort) &&
           localPort == request.local_port && peerPort == request.remote_port && localHost == request.local_addr &&
           peerHost == request.remote_addr;
}

}  // namespace

std::optional<int> FindConnectionSocket(const httplib::Request& request)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int fd = std::stoi(name);
        if (HasAddresses(fd, request)) return fd;
    }
    return std::nullopt;
}

}  // namespace arhunt::server
