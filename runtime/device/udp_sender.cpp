/*
 * Sends datagrams from an unconnected IPv4 socket to a destination fixed by Open. Open parses the
 * end point before it creates the socket, and Send builds the address anew for each datagram from
 * the stored values. A negative descriptor marks the closed state, which Send and Close check.
 */
#include "runtime/device/udp_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace rt {

UdpSender::~UdpSender() { Close(); }

bool UdpSender::Open(const std::string& endPoint, std::string& error)
{
    // Comes first, so a failed Open leaves the sender closed even if it was open before.
    Close();
    const auto colon = endPoint.rfind(':');
    in_addr parsed{};
    unsigned portNumber = 0;
    const char* portEnd = endPoint.data() + endPoint.size();
    if (colon == std::string::npos || inet_pton(AF_INET, endPoint.substr(0, colon).c_str(), &parsed) != 1 ||
        std::from_chars(endPoint.data() + colon + 1, portEnd, portNumber).ptr != portEnd || portNumber == 0 ||
        portNumber > 65535) {
        error = "not an IPv4 address and port: \"" + endPoint + "\"";
        return false;
    }
    socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    const int on = 1;
    // Without SO_BROADCAST the system refuses to send to a broadcast address.
    if (socket < 0 || setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        // Read before Close, which may change errno.
        error = std::string("UDP socket: ") + std::strerror(errno);
        Close();
        return false;
    }
    address = parsed.s_addr;
    port = htons(static_cast<std::uint16_t>(portNumber));
    return true;
}

bool UdpSender::Send(std::span<const std::uint8_t> bytes, std::string& error)
{
    if (socket < 0) {
        error = "the socket is not open";
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = port;
    const auto sent = sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // Success means the system took the datagram, not that it arrived. An empty span sends an
    // empty datagram.
    if (sent == static_cast<ssize_t>(bytes.size())) return true;
    error = sent < 0 ? std::strerror(errno) : "datagram cut short";
    return false;
}

void UdpSender::Close()
{
    if (socket >= 0) ::close(socket);
    // Makes a second Close harmless; the old number may by then belong to another descriptor.
    socket = -1;
}

}  // namespace rt
