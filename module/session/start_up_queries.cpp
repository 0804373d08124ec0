/*
 * Tracks the current start-up by number and resends its failed queries at growing pauses. Sent,
 * Succeeded and Retry share one RetryPace per query name; Supersede stops and forgets them all and
 * moves the number on, so work holding the old one fails IsCurrent.
 */
#include "module/session/start_up_queries.h"

#include <algorithm>

#include "module/frame/logger.h"
#include "runtime/core/time.h"

namespace arhunt {

void StartUpQueries::Supersede()
{
    ++generation;
    for (auto& [query, pace] : retryPace) owner.StopTask(pace.pending);
    retryPace.clear();
}

void StartUpQueries::Begin(std::jthread waiting)
{
    // Move assignment asks a thread still held to stop and joins it, so this blocks until that
    // thread returns.
    waitingThread = std::move(waiting);
}

StartUpQueries::RetryPace& StartUpQueries::Pace(const ServerQuery& query)
{
    auto found = retryPace.find(query.name);
    if (found == retryPace.end()) found = retryPace.emplace(std::string(query.name), RetryPace{}).first;
    return found->second;
}

void StartUpQueries::Sent(const ServerQuery& query) { Pace(query).lastSent = rt::Time::time(); }

void StartUpQueries::Succeeded(const ServerQuery& query)
{
    RetryPace& pace = Pace(query);
    pace.pause = 0.0;
    pace.failures = 0;
}

void StartUpQueries::Retry(const ServerQuery& query, std::function<void()> send, const std::function<void()>& givenUp)
{
    RetryPace& pace = Pace(query);
    owner.StopTask(pace.pending);
    if (++pace.failures >= query.retry.mostFailures) {
        Logger::Log(std::string(query.name) + ": no usable answer after " + std::to_string(pace.failures) +
                    " tries; not sent again in this start-up");
        givenUp();
        return;
    }
    // With a first pause of 1 and a longest of 5, failures in a row give 1, 2, 4, 5, 5 seconds.
    pace.pause = pace.pause <= 0.0 ? query.retry.firstPause : std::min(pace.pause * 2.0, query.retry.longestPause);
    // The pause runs from the last send, not from the failure: sent at 10 with a pause of 4, a
    // failure at 13 waits 1 second more and one at 15 resends at once.
    const double wait = pace.lastSent + pace.pause - rt::Time::time();
    if (wait <= 0.0) {
        send();
        return;
    }
    pace.pending = owner.StartTask(SendLater(wait, std::move(send)));
}

rt::Task<> StartUpQueries::SendLater(double seconds, std::function<void()> send)
{
    co_await rt::WaitForSeconds{static_cast<float>(seconds)};
    send();
}

}  // namespace arhunt
