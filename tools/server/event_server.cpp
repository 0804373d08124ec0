#include "tools/server/event_server.h"

#include "tools/server/connection.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>

#include <sys/socket.h>

namespace arhunt::server {
namespace {

using namespace std::string_literals;

// Enough workers that stalled and dripping answers do not hold up the other requests.
constexpr size_t kWorkers = 32;

// Clients reuse their connections; the library's default closes one after five requests.
constexpr size_t kRequestsPerConnection = 10000;

// What a broken proxy might send instead of JSON: markup and bytes that are not UTF-8.
const std::string kGarbage = "<html><body>502 Bad Gateway</body></html>\xff\xfe\x00\x01"s;

// Set while a request passes through Handle, which logs it; the library answers some requests
// (a malformed request line, headers that are too long) without calling a handler, and those
// are logged when their answer goes out. The library logs on the thread that handled the request.
thread_local bool handledHere = false;

// Moved rather than copied: bundles of several megabytes pass through here.
void Send(Answer&& answer, httplib::Response& response)
{
    response.status = answer.status;
    response.set_header("Content-Type", answer.contentType);
    response.body = std::move(answer.body);
}

std::chrono::milliseconds Milliseconds(double seconds)
{
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

}  // namespace

EventServer::EventServer(const ServerOptions& options) : events(options.events), tls(options.tlsCertificate.has_value())
{
    if (tls) {
        http = std::make_unique<httplib::SSLServer>(options.tlsCertificate->c_str(), options.tlsKey->c_str());
        if (!http->is_valid()) {
            throw std::runtime_error("cannot use the certificate " + options.tlsCertificate->string() + " with the key " +
                                     options.tlsKey->string());
        }
    } else {
        http = std::make_unique<httplib::Server>();
    }
    if (options.log) log.emplace(*options.log);
    if (options.faults) faults.emplace(*options.faults);

    http->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http->set_tcp_nodelay(true);
    http->set_keep_alive_max_count(kRequestsPerConnection);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Handle(request, response); };
    http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (log && !handledHere) log->Write(request, response.status, "");
        handledHere = false;
    });
    http->Get(".*", handler);
    http->Post(".*", handler);
    http->Put(".*", handler);
    http->Patch(".*", handler);
    http->Delete(".*", handler);
    http->Options(".*", handler);
}

int EventServer::Bind(int wanted)
{
    const char* host = "127.0.0.1";
    const int bound = wanted == 0 ? http->bind_to_any_port(host) : (http->bind_to_port(host, wanted) ? wanted : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(wanted));
    routes.emplace(events, std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(bound));
    port = bound;
    return bound;
}

bool EventServer::Run()
{
    return stopping.Raised() || http->listen_after_bind();
}

void EventServer::Stop()
{
    stopping.Raise();
    http->stop();
    if (const int bound = port.load(); bound > 0) ShutDownConnections(bound);
}

void EventServer::Handle(const httplib::Request& request, httplib::Response& response)
{
    handledHere = true;
    const std::optional<Fault> fault = faults ? faults->Next(request.path) : std::nullopt;
    Answer answer = routes->Handle(request);
    std::optional<int> socket;
    if (fault) {
        switch (fault->kind) {
        case FaultKind::Status: answer = Answer{fault->status, "application/json", fault->body}; break;
        case FaultKind::Garbage: answer = Answer{200, "application/json", kGarbage}; break;
        case FaultKind::Refuse:
            socket = FindConnectionSocket(request);
            if (!socket) {
                std::cerr << "arhunt-server: cannot find the connection of " << request.path << " to refuse it\n";
                answer = ErrorAnswer(500, "could not refuse the connection");
            }
            break;
        default: break;
        }
    }
    // The line is written before anything is sent, so a client that has seen the outcome
    // finds it in the log.
    if (log) log->Write(request, socket ? 0 : answer.status, fault ? FaultName(fault->kind) : "");

    if (socket) {
        shutdown(*socket, SHUT_RDWR);
        return;
    }
    if (fault && fault->kind == FaultKind::Stall) stopping.WaitFor(Milliseconds(fault->seconds));
    if (fault && fault->kind == FaultKind::Hang) {
        // Accepted and read, never answered: the connection ends only with the server.
        stopping.WaitFor(std::chrono::hours(24));
        if (const std::optional<int> open = FindConnectionSocket(request)) shutdown(*open, SHUT_RDWR);
        return;
    }
    if (fault && fault->kind == FaultKind::Truncate) return Truncate(answer, *fault, response);
    if (fault && fault->kind == FaultKind::Cut) return Cut(answer, *fault, response);
    if (fault && fault->kind == FaultKind::Endless) return Endless(answer, response);
    if (fault && fault->kind == FaultKind::Drip) return Drip(answer, *fault, response);
    if (fault && fault->kind == FaultKind::Corrupt) Corrupt(answer.body);
    Send(std::move(answer), response);
}

void EventServer::Corrupt(std::string& body)
{
    // As many bytes as the real answer, so only a check of the bytes themselves can tell.
    if (body.empty()) body = "?";
    for (size_t at = body.size() / 2; at < body.size(); at += 97) body[at] = static_cast<char>(body[at] ^ 0x5a);
}

void EventServer::Cut(const Answer& answer, const Fault& fault, httplib::Response& response) const
{
    // No Content-Length and no chunks: the body ends where the connection does, short.
    const size_t sent = std::min(fault.bytes.value_or(answer.body.size() / 2), answer.body.size() > 0 ? answer.body.size() - 1 : 0);
    response.status = answer.status;
    response.set_header("Connection", "close");
    response.set_content_provider(answer.contentType, [body = answer.body.substr(0, sent)](size_t offset, httplib::DataSink& sink) {
        if (offset < body.size()) sink.write(body.data() + offset, body.size() - offset);
        return false;  // closes the connection
    });
}

void EventServer::Endless(const Answer& answer, httplib::Response& response) const
{
    response.status = answer.status;
    response.set_chunked_content_provider(answer.contentType, [this, body = answer.body.empty() ? std::string(4096, 'x') : answer.body](
                                                                  size_t, httplib::DataSink& sink) {
        // The answer again and again, until the client goes away or the server stops.
        return !stopping.Raised() && sink.is_writable() && sink.write(body.data(), body.size());
    });
}

void EventServer::Truncate(const Answer& answer, const Fault& fault, httplib::Response& response) const
{
    // An empty body announces one byte, so that even it arrives short.
    const size_t announced = std::max<size_t>(answer.body.size(), 1);
    const size_t sent = std::min(fault.bytes.value_or(announced / 2), announced - 1);
    response.status = answer.status;
    response.set_content_provider(announced, answer.contentType,
                                  [body = answer.body.substr(0, sent)](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset < body.size()) sink.write(body.data() + offset, body.size() - offset);
                                      return false;  // closes the connection short of the announced length
                                  });
}

void EventServer::Drip(const Answer& answer, const Fault& fault, httplib::Response& response) const
{
    response.status = answer.status;
    response.set_content_provider(
        answer.body.size(), answer.contentType,
        [this, body = answer.body, piece = fault.chunkBytes, delay = std::chrono::milliseconds(fault.delayMs)](
            size_t offset, size_t length, httplib::DataSink& sink) {
            if (stopping.WaitFor(delay)) return false;
            return sink.write(body.data() + offset, std::min(piece, length));
        });
}

}  // namespace arhunt::server
