/*
 * Nothing lowers the flag again, so a wait that begins after Raise returns at once.
 */
#include "tools/server/stop_flag.h"

namespace arhunt::server {

void StopFlag::Raise()
{
    {
        // Changing the flag under the mutex keeps a waiter that has just tested it from missing
        // the notification.
        std::lock_guard<std::mutex> guard(lock);
        raised = true;
    }
    changed.notify_all();
}

bool StopFlag::Raised() const
{
    std::lock_guard<std::mutex> guard(lock);
    return raised;
}

bool StopFlag::WaitFor(std::chrono::milliseconds duration) const
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, duration, [this] { return raised; });
}

}  // namespace arhunt::server
