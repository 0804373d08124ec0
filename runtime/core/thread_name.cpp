/*
 * Sets a thread's name through pthreads and passes its start and end to one process-wide observer,
 * kept with its mutex in a static that Report and SetObserver share.
 */
#include "runtime/core/thread_name.h"

#include <pthread.h>

#include <mutex>

namespace rt {
namespace {

struct ObserverState {
    std::mutex lock;
    ThreadName::Observer observer;
};

ObserverState& State()
{
    static ObserverState state;
    return state;
}

void Report(std::string_view name, std::string_view event)
{
    auto& s = State();
    // The observer runs with this lock held and the mutex is not recursive, so an observer must
    // not call SetObserver or create or end a Scope.
    std::lock_guard guard(s.lock);
    if (s.observer) s.observer(name, event);
}

}  // namespace

ThreadName::Scope::Scope(std::string name) : name(std::move(name))
{
    // The system's limit is 16 bytes with the terminating zero.
    pthread_setname_np(pthread_self(), this->name.substr(0, 15).c_str());
    Report(this->name, "started");
}

ThreadName::Scope::~Scope() { Report(name, "ended"); }

std::string ThreadName::Current()
{
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
    return name;
}

void ThreadName::SetObserver(Observer observer)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.observer = std::move(observer);
}

}  // namespace rt
