// The main-thread job queue: any thread hands it a job with AddJob; the dispatcher runs every
// waiting job, oldest first, in its per-frame update on the main thread.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"

namespace arhunt {

class MainThreadDispatcher : public rt::Behaviour {
public:
    using Job = std::function<void()>;

    // The dispatcher instance; the last one created wins.
    static inline rt::Ref<MainThreadDispatcher> wkr;

    // Callable from any thread; returns at once.
    void AddJob(Job newJob);

    void Awake() override;
    // Runs jobs until the queue is empty, including jobs added by running jobs. A job's own
    // failure is not caught here.
    void Update() override;

private:
    std::mutex lock;
    std::deque<Job> jobs;
};

}  // namespace arhunt
