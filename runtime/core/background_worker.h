// The application's background worker: one thread for the heavy work of loads (reading and
// inflating archives, decoding models, sounds and pictures) and for letting go of large
// buffers, so that neither holds up a frame. Work runs off the main loop on what it was given
// and nothing else; its result is handed back on the main loop, in the load phase of
// Application::Tick, never inside the call that queued it. The thread starts with the first
// job and runs below the main loop's priority. Queue and HandOver are for the main loop only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/core/async_operation.h"

namespace rt {

class BackgroundWorker;

// The result of work started on the background worker, awaited like any other operation.
template <class T>
class BackgroundJob : public AsyncOperation {
public:
    const T& result() const { return value; }

private:
    friend class BackgroundWorker;
    void Finish(T outcome)
    {
        value = std::move(outcome);
        Complete();
    }
    T value{};
};

class BackgroundWorker {
public:
    BackgroundWorker() = default;
    // Runs the jobs already queued, then stops; their hand-overs are dropped, never called.
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    // Runs `work()` on the worker, then `handOver(result)` on the main loop. `work` touches
    // only what it captured (and may write the platform log, which is safe from any thread);
    // what escapes it is logged on the main loop instead of a hand-over.
    template <class Work, class HandOver>
    void Run(Work work, HandOver handOver)
    {
        Queue([work = std::move(work), handOver = std::move(handOver)]() mutable -> std::function<void()> {
            auto result = std::make_shared<decltype(work())>(work());
            return [handOver = std::move(handOver), result] { handOver(std::move(*result)); };
        });
    }

    // Runs `work()` on the worker; the job completes with its result on the main loop where Run
    // would hand over. Nothing may escape `work` (the job would never complete).
    template <class Work>
    auto Start(Work work)
    {
        using Result = decltype(work());
        auto job = std::make_shared<BackgroundJob<Result>>();
        Run(std::move(work), [job](Result outcome) { job->Finish(std::move(outcome)); });
        return job;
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
    // Blocks the calling thread until a hand-over is ready, the worker has nothing queued or
    // running, or `timeout` has passed: what a loop with nothing else to do waits with, rather
    // than running empty frames against the worker for the core. Whether a hand-over is ready.
    bool WaitForHandOver(std::chrono::steady_clock::duration timeout);

private:
    using Job = std::function<std::function<void()>()>;
    void Queue(Job job);
    void Serve();

    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable handOverReady;
    std::deque<Job> jobs;
    bool working = false;
    std::vector<std::function<void()>> finished;
    bool stopping = false;
    std::thread thread;
};

}  // namespace rt
