// The usage reports waiting to be sent and those out: at most a few are out at once, so that a
// slow tracking host can never take the connections the event queries need, and the waiting
// ones are capped, the oldest dropped (and counted) when a new one comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace arhunt {

class UsageReportQueue {
public:
    static constexpr std::size_t kMostOut = 2;
    static constexpr std::size_t kMostWaiting = 32;

    // Queues a report's URL; with kMostWaiting already waiting the oldest of them is dropped.
    // True when one was dropped.
    bool Push(std::string url);
    // The next report to send, counted as out, while fewer than kMostOut are; none otherwise.
    std::optional<std::string> Next();
    // One report that was out has ended, whatever came of it.
    void Ended();

    std::size_t out() const { return outCount; }
    std::size_t waiting() const { return queued.size(); }
    std::uint64_t dropped() const { return droppedCount; }

private:
    std::deque<std::string> queued;
    std::size_t outCount = 0;
    std::uint64_t droppedCount = 0;
};

}  // namespace arhunt
