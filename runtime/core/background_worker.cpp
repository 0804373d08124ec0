#include "runtime/core/background_worker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "runtime/core/exceptions.h"

namespace rt {

BackgroundWorker::~BackgroundWorker()
{
    {
        std::lock_guard guard(lock);
        stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
}

void BackgroundWorker::Queue(Job job)
{
    {
        std::lock_guard guard(lock);
        jobs.push_back(std::move(job));
        if (!thread.joinable()) thread = std::thread([this] { Serve(); });
    }
    wake.notify_one();
}

namespace {

// The worker's thread runs below the main loop's priority: on a core the two share, the
// frame goes first and the worker takes the time between frames.
constexpr int kWorkerNiceness = 10;

}  // namespace

void BackgroundWorker::Serve()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNiceness);
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        working = true;
        guard.unlock();
        std::function<void()> handOver;
        try {
            handOver = job();
        } catch (...) {
            // The job still holds the hand-over's captures: they go on the main loop with it.
            handOver = [error = std::current_exception(), failed = std::make_shared<Job>(std::move(job))] {
                std::rethrow_exception(error);
            };
        }
        job = nullptr;  // what it held goes here, off the main loop
        guard.lock();
        working = false;
        if (handOver) finished.push_back(std::move(handOver));
        handOverReady.notify_all();
    }
}

bool BackgroundWorker::WaitForHandOver(std::chrono::steady_clock::duration timeout)
{
    std::unique_lock guard(lock);
    handOverReady.wait_for(guard, timeout, [this] { return !finished.empty() || (jobs.empty() && !working); });
    return !finished.empty();
}

void BackgroundWorker::HandOver()
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard guard(lock);
        due.swap(finished);
    }
    for (auto& handOver : due) {
        try {
            handOver();
        } catch (...) {
            LogException("background work hand-over", std::current_exception());
        }
    }
}

}  // namespace rt
