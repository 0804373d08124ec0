// The application's background worker: one thread for the heavy work of loads (reading and
// inflating archives, decoding models, sounds and pictures) and for letting go of large
// buffers, so that neither holds up a frame. Work runs off the main loop on what it was given
// and nothing else; its result is handed back on the main loop, in the load phase of
// Application::Tick, never inside the call that queued it. The thread starts with the first
// job. Queue and HandOver are for the main loop only.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace rt {

class BackgroundWorker {
public:
    BackgroundWorker() = default;
    // Runs the jobs already queued, then stops; their hand-overs are dropped, never called.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Runs `work()` on the worker, then `handOver(result)` on the main loop. `work` touches
    // only what it captured; what escapes it is logged on the main loop instead of a hand-over.
    template <class Work, class HandOver>
    void Run(Work work, HandOver handOver)
    {
        Queue([work = std::move(work), handOver = std::move(handOver)]() mutable -> std::function<void()> {
            auto result = std::make_shared<decltype(work())>(work());
            return [handOver = std::move(handOver), result] { handOver(std::move(*result)); };
        });
    }

    // Destroys `object` (a large buffer, an archive) on the worker.
    template <class T>
    void Release(T object)
    {
        auto held = std::make_shared<T>(std::move(object));
        Queue([held = std::move(held)]() mutable -> std::function<void()> {
            held.reset();
            return {};
        });
    }

    // Calls the hand-overs of the work finished before this call (the main loop's load phase).
    void HandOver();

private:
    using Job = std::function<std::function<void()>()>;
    void Queue(Job job);
    void Serve();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::vector<std::function<void()>> finished;
    bool stopping = false;
    std::thread thread;
};

}  // namespace rt
