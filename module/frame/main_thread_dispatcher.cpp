/*
 * Moves work onto the main thread through a locked queue. Update takes one job at a time, and Take
 * has released the lock before the job runs, so a running job can add further jobs without
 * deadlock.
 */
#include "module/frame/main_thread_dispatcher.h"

#include "module/frame/logger.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(MainThreadDispatcher);

void MainThreadDispatcher::Awake()
{
    wkr = this;
    Logger::Log("MainThreadDispatcher-Awake");
}

void MainThreadDispatcher::JobQueue::AddJob(Job newJob)
{
    std::lock_guard guard(lock);
    jobs.push_back(std::move(newJob));
}

MainThreadDispatcher::Job MainThreadDispatcher::JobQueue::Take()
{
    std::lock_guard guard(lock);
    // The empty job is what ends Update's loop, so callers must not queue an empty function: it
    // would stop that frame's run early.
    if (jobs.empty()) return {};
    Job job = std::move(jobs.front());
    jobs.pop_front();
    return job;
}

void MainThreadDispatcher::AddJob(Job newJob) { queue->AddJob(std::move(newJob)); }

void MainThreadDispatcher::Update()
{
    while (Job job = queue->Take()) job();
}

}  // namespace arhunt
