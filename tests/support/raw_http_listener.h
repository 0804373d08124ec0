// A loopback listener that keeps the exact bytes of the requests it receives (header order
// and letter case included, which a parsing server loses), answering each with "200 OK" and
// an empty body on the same kept-alive connection. Counts the connections it accepts.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class RawHttpListener {
public:
    // Throws std::runtime_error when no loopback port can be opened.
    RawHttpListener();
    ~RawHttpListener();
    RawHttpListener(const RawHttpListener&) = delete;
    RawHttpListener& operator=(const RawHttpListener&) = delete;

    // "http://127.0.0.1:PORT", without a trailing "/".
    std::string BaseUrl() const;

    // Each request received so far: its head (request line and header lines, "\r\n"
    // separated, without the blank line) and its body.
    struct Received {
        std::string head;
        std::string body;
        // The header lines as "Name: value", in the order sent.
        std::vector<std::string> HeaderLines() const;
    };
    std::vector<Received> Requests() const;
    int Connections() const { return accepted; }

private:
    void Accept();
    void Serve(int connection);

    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping = false;
    std::atomic<int> accepted = 0;
    mutable std::mutex lock;
    std::vector<Received> requests;
    std::thread acceptor;
};

}  // namespace testing_support
