/*
 * Listens on a loopback port, records the head and body of each request and answers with an empty
 * 200. One thread accepts connections and starts a further thread for each; they share the request
 * list under `lock` and poll in short waits to notice `stopping`. The destructor joins the
 * accepting thread, which joins the others before it ends, so no thread outlives the object.
 */
#include "support/raw_http_listener.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace testing_support {
namespace {

// The value of Content-Length in a request head; 0 without one.
std::size_t ContentLength(const std::string& head)
{
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the search text: 2 for the line break and 15 for "content-length:".
    // Lower-casing keeps positions, and stoul skips the space before the digits.
    return std::stoul(head.substr(at + 17));
}

// Waits up to 100 ms for the socket to be readable, so a stopping listener is noticed.
bool Readable(int fd)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 100) > 0;
}

}  // namespace

RawHttpListener::RawHttpListener()
{
    listenFd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one, which getsockname then reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd, 16) != 0 || getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listenFd >= 0) close(listenFd);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port = ntohs(address.sin_port);
    // Started last, because the thread uses the listening socket at once.
    acceptor = std::thread([this] { Accept(); });
}

RawHttpListener::~RawHttpListener()
{
    stopping = true;
    acceptor.join();
    close(listenFd);
}

std::string RawHttpListener::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<RawHttpListener::Received> RawHttpListener::Requests() const
{
    std::lock_guard guard(lock);
    return requests;
}

std::vector<std::string> RawHttpListener::Received::HeaderLines() const
{
    std::vector<std::string> lines;
    // Starting at the first line break leaves out the request line. "GET / HTTP/1.1", "A: 1", "B:
    // 2" gives the last two.
    std::size_t start = head.find("\r\n");
    while (start != std::string::npos) {
        const std::size_t end = head.find("\r\n", start + 2);
        lines.push_back(head.substr(start + 2, end == std::string::npos ? std::string::npos : end - start - 2));
        start = end;
    }
    return lines;
}

void RawHttpListener::Accept()
{
    std::vector<std::thread> serving;
    while (!stopping) {
        if (!Readable(listenFd)) continue;
        const int connection = accept(listenFd, nullptr, nullptr);
        if (connection < 0) continue;
        // Counts connections, not requests: two requests over one kept-alive connection add 1.
        ++accepted;
        serving.emplace_back([this, connection] { Serve(connection); });
    }
    for (auto& thread : serving) thread.join();
}

void RawHttpListener::Serve(int connection)
{
    std::string buffer;
    char chunk[4096];
    while (!stopping) {
        const std::size_t headEnd = buffer.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            Received request{buffer.substr(0, headEnd), {}};
            const std::size_t bodyLength = ContentLength(request.head);
            if (buffer.size() >= headEnd + 4 + bodyLength) {
                request.body = buffer.substr(headEnd + 4, bodyLength);
                // What follows this request stays in the buffer as the start of the next one.
                buffer.erase(0, headEnd + 4 + bodyLength);
                {
                    // Recorded before the answer goes out, so a client that has its answer can
                    // already find the request in Requests.
                    std::lock_guard guard(lock);
                    requests.push_back(std::move(request));
                }
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
                // MSG_NOSIGNAL turns a closed peer into an error here instead of a SIGPIPE that
                // would end the test program.
                if (send(connection, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
                continue;
            }
        }
        if (!Readable(connection)) continue;
        const ssize_t received = recv(connection, chunk, sizeof chunk, 0);
        if (received <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(received));
    }
    close(connection);
}

}  // namespace testing_support
