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

void MainThreadDispatcher::AddJob(Job newJob)
{
    std::lock_guard guard(lock);
    jobs.push_back(std::move(newJob));
}

void MainThreadDispatcher::Update()
{
    for (;;) {
        Job job;
        {
            std::lock_guard guard(lock);
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

}  // namespace arhunt
