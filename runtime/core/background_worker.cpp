#include "runtime/core/background_worker.h"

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

void BackgroundWorker::Serve()
{
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty()) return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        guard.unlock();
        std::function<void()> handOver;
        try {
            handOver = job();
        } catch (...) {
            handOver = [error = std::current_exception()] { std::rethrow_exception(error); };
        }
        job = nullptr;  // what it held goes here, off the main loop
        guard.lock();
        if (handOver) finished.push_back(std::move(handOver));
    }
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
