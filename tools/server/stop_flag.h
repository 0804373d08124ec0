// A flag raised once, from any thread, that other threads can wait on for at most a given
// time: how stalled and dripping answers give way when the server stops.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace arhunt::server {

class StopFlag {
public:
    void Raise();
    bool Raised() const;

    // Waits until the flag is raised or `duration` has passed; true when it was raised.
    bool WaitFor(std::chrono::milliseconds duration) const;

private:
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    bool raised = false;
};

}  // namespace arhunt::server
