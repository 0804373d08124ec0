// The local event servers on one loopback port, over HTTP or HTTPS: the answers of the event
// directory, with the request log and the injected faults around them.
#pragma once

#include "tools/server/answer.h"
#include "tools/server/event_directory.h"
#include "tools/server/event_routes.h"
#include "tools/server/fault_rules.h"
#include "tools/server/request_log.h"
#include "tools/server/server_options.h"
#include "tools/server/stop_flag.h"

#include <httplib.h>

#include <atomic>
#include <memory>
#include <optional>

namespace arhunt::server {

class EventServer {
public:
    // Throws std::runtime_error when the certificate, the log or the fault rules are unusable.
    explicit EventServer(const ServerOptions& options);

    // Binds 127.0.0.1 on the port (0: any free one) and listens; returns the port. Throws
    // std::runtime_error when the port cannot be bound.
    int Bind(int wanted);

    // Answers requests until Stop; false when the server failed.
    bool Run();

    // Callable from any thread, also before Run; also ends the connections that are open.
    void Stop();

private:
    void Handle(const httplib::Request& request, httplib::Response& response);
    void Truncate(const Answer& answer, const Fault& fault, httplib::Response& response) const;
    void Drip(const Answer& answer, const Fault& fault, httplib::Response& response) const;
    void Cut(const Answer& answer, const Fault& fault, httplib::Response& response) const;
    void Endless(const Answer& answer, httplib::Response& response) const;
    static void Corrupt(std::string& body);

    EventDirectory events;
    bool tls;
    std::unique_ptr<httplib::Server> http;
    std::optional<EventRoutes> routes;
    std::optional<RequestLog> log;
    std::optional<FaultRules> faults;
    StopFlag stopping;
    std::atomic<int> port{0};  // 0 until bound
};

}  // namespace arhunt::server
