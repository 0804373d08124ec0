// The session controller's start-up as it is under way: which start-up is the current one (a
// replay's supersedes the one before, whose answers, jobs and retries are then dropped), its
// waiting thread, the session token it was given, and the paced retries of its queries by the
// rule of the query table (docs/startup.md).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "module/records/server_queries.h"
#include "runtime/core/component.h"
#include "runtime/core/task.h"

namespace arhunt {

class StartUpQueries {
public:
    // Retries run as tasks of `owner`, which outlives this part.
    explicit StartUpQueries(rt::Component& owner) : owner(owner) {}

    // A new start-up: the previous one's waiting thread ends and its retries stop.
    void Begin(std::jthread waiting);
    // Starts counting a start-up without a waiting thread (the scene lacks what it needs).
    void Supersede();
    std::uint64_t Generation() const { return generation; }
    bool IsCurrent(std::uint64_t start) const { return start == generation; }

    // The token of the session that arrived for this start-up; the arrangement query sends it.
    void TakeToken(std::string value) { token = std::move(value); }
    const std::string& Token() const { return token; }

    // `query` is being sent now.
    void Sent(const ServerQuery& query);
    // A usable answer of `query`: its next retry pause starts short again.
    void Succeeded(const ServerQuery& query);
    // A failed `query`: `send` runs again at once or once its pause has passed; after the most
    // failures in a row it is logged and `givenUp` runs instead.
    void Retry(const ServerQuery& query, std::function<void()> send, const std::function<void()>& givenUp);

private:
    struct RetryPace {
        double lastSent = -1.0e9;
        double pause = 0.0;
        int failures = 0;
        rt::TaskHandle pending;
    };
    RetryPace& Pace(const ServerQuery& query);
    static rt::Task<> SendLater(double seconds, std::function<void()> send);

    rt::Component& owner;
    std::jthread waitingThread;
    std::uint64_t generation = 0;
    std::string token;
    std::map<std::string, RetryPace, std::less<>> retryPace;
};

}  // namespace arhunt
