/*
 * Hands out report URLs in the order they came; each one taken with Next holds a place until Ended
 * is called for it, so the two calls must pair up.
 */
#include "module/session/usage_report_queue.h"

namespace arhunt {

bool UsageReportQueue::Push(std::string url)
{
    // Measured before the new URL goes in, so 32 waiting stay 32.
    const bool full = queued.size() >= kMostWaiting;
    if (full) {
        queued.pop_front();
        ++droppedCount;
    }
    queued.push_back(std::move(url));
    return full;
}

std::optional<std::string> UsageReportQueue::Next()
{
    if (queued.empty() || outCount >= kMostOut) return std::nullopt;
    std::string url = std::move(queued.front());
    queued.pop_front();
    ++outCount;
    return url;
}

void UsageReportQueue::Ended()
{
    if (outCount > 0) --outCount;
}

}  // namespace arhunt
