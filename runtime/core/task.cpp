/*
 * Runs coroutine tasks in steps on the main loop. Start runs a task up to its first suspension,
 * where the awaiter files its handle in a list for the next frame, a time, a condition or the end
 * of the frame. The two resume methods drain those lists once per phase, and Resume passes a task
 * that ended or was stopped to Finish, which destroys its frame. Each entry holds a counted
 * TaskHandle, so the state outlives the frame.
 */
#include "runtime/core/task.h"

#include <stdexcept>

#include "runtime/core/exceptions.h"

namespace rt {
namespace {
// The newest scheduler; each one restores its predecessor when destroyed, so nested schedulers
// must end in reverse order.
TaskScheduler* current = nullptr;
}

TaskScheduler::TaskScheduler() : previous(current) { current = this; }

TaskScheduler::~TaskScheduler()
{
    for (auto* list : {&nextFrame, &endOfFrame})
        for (auto& w : *list) Stop(w.state);
    for (auto& w : timed) Stop(w.state);
    for (auto& w : conditional) Stop(w.state);
    if (current == this) current = previous;
}

TaskScheduler& TaskScheduler::Current()
{
    if (!current) throw std::logic_error("no task scheduler: tasks run inside an application");
    return *current;
}

TaskHandle TaskScheduler::Start(Task<> task, Component* owner, std::string ownerName)
{
    auto coroutine = task.Release();
    auto* state = new TaskState;
    state->owner = owner;
    state->ownerName = std::move(ownerName);
    state->root = coroutine;
    // Must be set before the first resume, because awaiters read the state from the promise. A
    // body that never suspends has already finished when the handle is returned.
    coroutine.promise().state = state;
    TaskHandle handle(state);
    Resume(handle, coroutine);
    return handle;
}

void TaskScheduler::Stop(const TaskHandle& handle)
{
    TaskState* state = handle.get();
    if (!state || state->finished) return;
    state->stopped = true;
    // A running frame cannot be destroyed, so a task that stops itself is finished by Resume once
    // it suspends.
    if (!state->running) Finish(state);
}

void TaskScheduler::Resume(const TaskHandle& handle, std::coroutine_handle<> coroutine)
{
    TaskState* state = handle.get();
    // Checked before touching the coroutine: a stopped task can leave an entry in a list whose
    // handle points at a destroyed frame.
    if (state->finished || state->stopped) return;
    state->running = true;
    coroutine.resume();
    state->running = false;
    if (state->finished || state->stopped) Finish(state);
}

void TaskScheduler::Finish(TaskState* state)
{
    state->finished = true;
    // Emptying root makes a second call harmless, and destroying the root frame also destroys the
    // awaited sub-tasks, whose Task objects live inside it.
    auto root = std::exchange(state->root, {});
    if (!root) return;
    TaskHandle keep(state);  // destroying the frame may drop the last other handle
    root.destroy();
    if (state->exception && !state->stopped) LogException("task of " + state->ownerName, state->exception);
    state->exception = nullptr;
}

void TaskScheduler::WaitNextFrame(TaskState* state, std::coroutine_handle<> handle)
{
    nextFrame.push_back({TaskHandle(state), handle});
}

void TaskScheduler::WaitUntilTime(TaskState* state, std::coroutine_handle<> handle, double wakeTime)
{
    timed.push_back({TaskHandle(state), handle, wakeTime});
}

void TaskScheduler::WaitUntilTrue(TaskState* state, std::coroutine_handle<> handle, std::function<bool()> predicate)
{
    conditional.push_back({TaskHandle(state), handle, std::move(predicate)});
}

void TaskScheduler::WaitEndOfFrame(TaskState* state, std::coroutine_handle<> handle)
{
    endOfFrame.push_back({TaskHandle(state), handle});
}

void TaskScheduler::ResumeFrameTasks()
{
    // Each list is taken as it stood when the phase began: a task that waits again while it
    // is being resumed goes into the fresh list for a later frame.
    nextFrameSpare.swap(nextFrame);
    for (auto& w : nextFrameSpare) Resume(w.state, w.handle);
    nextFrameSpare.clear();

    // Taken after the next-frame tasks ran, so one that then waits zero seconds resumes in this
    // same call. With wakeTime 10.5, a frame at 10.4 keeps the entry and one at 10.52 resumes it.
    timedSpare.swap(timed);
    std::vector<Timed> kept;
    for (auto& w : timedSpare) {
        if (!w.state.IsRunning()) continue;
        if (w.wakeTime <= now) {
            Resume(w.state, w.handle);
        } else {
            kept.push_back(std::move(w));
        }
    }
    timedSpare.clear();
    kept.insert(kept.end(), std::make_move_iterator(timed.begin()), std::make_move_iterator(timed.end()));
    timed.swap(kept);

    conditionalSpare.swap(conditional);
    std::vector<Conditional> waiting;
    for (auto& w : conditionalSpare) {
        if (!w.state.IsRunning()) continue;
        bool ready = false;
        try {
            ready = w.predicate();
        } catch (...) {
            // A throwing condition ends only its own task; the others are still tested.
            LogException("wait condition of a task of " + w.state->ownerName, std::current_exception());
            Stop(w.state);
            continue;
        }
        if (ready) {
            Resume(w.state, w.handle);
        } else {
            waiting.push_back(std::move(w));
        }
    }
    conditionalSpare.clear();
    waiting.insert(waiting.end(), std::make_move_iterator(conditional.begin()),
                   std::make_move_iterator(conditional.end()));
    conditional.swap(waiting);
}

void TaskScheduler::ResumeEndOfFrameTasks()
{
    endOfFrameSpare.swap(endOfFrame);
    for (auto& w : endOfFrameSpare) Resume(w.state, w.handle);
    endOfFrameSpare.clear();
}

std::size_t TaskScheduler::WaitingCount() const
{
    // Counts list entries, so a stopped task is included until its list is next drained, and one
    // awaiting an AsyncOperation is not.
    return nextFrame.size() + timed.size() + conditional.size() + endOfFrame.size();
}

}  // namespace rt
