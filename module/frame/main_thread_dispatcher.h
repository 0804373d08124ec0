// The main-thread job queue: any thread hands it a job with AddJob; the dispatcher runs every
// waiting job, oldest first, in its per-frame update on the main thread. A thread that may
// outlive the dispatcher holds its Queue() instead: jobs added once the dispatcher is gone are
// dropped, never run.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"

namespace arhunt {

class MainThreadDispatcher : public rt::Behaviour {
public:
    using Job = std::function<void()>;

    class JobQueue {
    public:
        // Callable from any thread; returns at once.
        void AddJob(Job newJob);
        // The oldest job, removed from the queue; an empty job when there is none.
        Job Take();

    private:
        std::mutex lock;
        std::deque<Job> jobs;
    };

    // The dispatcher instance; the last one created wins.
    static inline rt::Ref<MainThreadDispatcher> wkr;

    // Callable from any thread; returns at once.
    void AddJob(Job newJob);
    std::shared_ptr<JobQueue> Queue() const { return queue; }

    void Awake() override;
    // Runs jobs until the queue is empty, including jobs added by running jobs. A job's own
    // failure is not caught here.
    void Update() override;

private:
    std::shared_ptr<JobQueue> queue = std::make_shared<JobQueue>();
};

}  // namespace arhunt
