// An operation that finishes on the main loop some frames after it starts (a web request,
// an asynchronous load). Tasks await it; other code listens for its completion.
#pragma once

#include <functional>
#include <vector>

namespace rt {

class AsyncOperation {
public:
    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done; }
    float progress() const { return done ? 1.0f : progressValue; }

    // Runs `listener` once when the operation completes; at once if it already has.
    void OnCompleted(std::function<void()> listener)
    {
        if (done) {
            listener();
            return;
        }
        listeners.push_back(std::move(listener));
    }

protected:
    // Called by the operation's owner on the main loop. Listeners run in the order added.
    void Complete()
    {
        if (done) return;
        done = true;
        auto pending = std::move(listeners);
        listeners.clear();
        for (auto& listener : pending) listener();
    }

    void SetProgress(float value) { progressValue = value; }

private:
    bool done = false;
    float progressValue = 0.0f;
    std::vector<std::function<void()>> listeners;
};

}  // namespace rt
