// An IPv4 UDP socket that sends datagrams to one end point, with broadcast allowed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace rt {

class UdpSender {
public:
    UdpSender() = default;
    ~UdpSender();
    UdpSender(const UdpSender&) = delete;
    UdpSender& operator=(const UdpSender&) = delete;

    // Opens the socket for "a.b.c.d:port"; false, with the reason in `error`, when the text is
    // not such an address or the socket cannot be made.
    bool Open(const std::string& endPoint, std::string& error);
    bool IsOpen() const { return socket >= 0; }
    // Sends one datagram; false, with the reason in `error`, when it was not sent whole.
    bool Send(std::span<const std::uint8_t> bytes, std::string& error);
    void Close();

private:
    int socket = -1;
    std::uint32_t address = 0;  // network byte order
    std::uint16_t port = 0;     // network byte order
};

}  // namespace rt
