// Resumable tasks: C++20 coroutines returning Task, started by a component and owned by it, and
// stepped only by the main loop. A task awaits WaitForSeconds, NextFrame, EndOfFrame, WaitUntil,
// another Task (started at once; the awaiting task resumes when it ends) or an AsyncOperation.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/async_operation.h"

namespace rt {

class Component;
class TaskScheduler;

// The shared record of one started task and the sub-tasks it awaits.
struct TaskState {
    int refs = 0;
    std::coroutine_handle<> root;
    Component* owner = nullptr;
    std::string ownerName;
    bool stopped = false;
    bool running = false;
    bool finished = false;
    std::exception_ptr exception;  // what escaped the task, reported when it ends
};

// A counted reference to a TaskState (main loop only, so the count is plain).
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(TaskState* state) : state(state) { Retain(); }
    TaskHandle(const TaskHandle& other) : state(other.state) { Retain(); }
    TaskHandle(TaskHandle&& other) noexcept : state(std::exchange(other.state, nullptr)) {}
    TaskHandle& operator=(TaskHandle other) noexcept
    {
        std::swap(state, other.state);
        return *this;
    }
    ~TaskHandle() { Release(); }

    // True while the task has not ended (neither finished nor stopped).
    bool IsRunning() const { return state && !state->finished && !state->stopped; }
    TaskState* get() const { return state; }
    TaskState* operator->() const { return state; }
    explicit operator bool() const { return state != nullptr; }
    friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.state == b.state; }

private:
    void Retain()
    {
        if (state) ++state->refs;
    }
    void Release()
    {
        if (state && --state->refs == 0) delete state;
    }
    TaskState* state = nullptr;
};

namespace detail {

struct PromiseCommon {
    TaskState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept
        {
            PromiseCommon& promise = self.promise();
            if (promise.continuation) return promise.continuation;
            if (promise.state) {
                promise.state->finished = true;
                promise.state->exception = promise.exception;
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
struct PromiseValue : PromiseCommon {
    std::optional<T> value;
    template <class U>
    void return_value(U&& result)
    {
        value.emplace(std::forward<U>(result));
    }
    T TakeResult()
    {
        if (exception) std::rethrow_exception(exception);
        return std::move(*value);
    }
};

template <>
struct PromiseValue<void> : PromiseCommon {
    void return_void() {}
    void TakeResult()
    {
        if (exception) std::rethrow_exception(exception);
    }
};

template <class P>
concept TaskPromise = std::is_base_of_v<PromiseCommon, P>;

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseValue<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };

    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Task()
    {
        if (handle) handle.destroy();
    }

    // Awaited from another task: starts at once, sharing the awaiting task's owner.
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromise P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept
    {
        handle.promise().state = parent.promise().state;
        handle.promise().continuation = parent;
        return handle;
    }
    T await_resume() { return handle.promise().TakeResult(); }

    // Hands the coroutine over to a scheduler (used when a component starts it).
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle, {}); }

private:
    explicit Task(std::coroutine_handle<promise_type> h) : handle(h) {}
    std::coroutine_handle<promise_type> handle;
};

// Steps the tasks of one application. All members run on the main loop.
class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    static TaskScheduler& Current();

    TaskHandle Start(Task<> task, Component* owner, std::string ownerName);
    // Ends the task: at once if it is suspended, at its next suspension if it is running.
    void Stop(const TaskHandle& handle);

    // The frame's task phases; SetNow runs first, at the start of every frame.
    void SetNow(double frameTime) { now = frameTime; }
    void ResumeFrameTasks();
    void ResumeEndOfFrameTasks();

    void WaitNextFrame(TaskState* state, std::coroutine_handle<> handle);
    void WaitUntilTime(TaskState* state, std::coroutine_handle<> handle, double wakeTime);
    void WaitUntilTrue(TaskState* state, std::coroutine_handle<> handle, std::function<bool()> predicate);
    void WaitEndOfFrame(TaskState* state, std::coroutine_handle<> handle);
    void Resume(const TaskHandle& state, std::coroutine_handle<> handle);

    double Now() const { return now; }
    std::size_t WaitingCount() const;

private:
    struct Waiting {
        TaskHandle state;
        std::coroutine_handle<> handle;
    };
    struct Timed {
        TaskHandle state;
        std::coroutine_handle<> handle;
        double wakeTime;
    };
    struct Conditional {
        TaskHandle state;
        std::coroutine_handle<> handle;
        std::function<bool()> predicate;
    };

    void Finish(TaskState* state);

    double now = 0.0;
    std::vector<Waiting> nextFrame, nextFrameSpare;
    std::vector<Timed> timed, timedSpare;
    std::vector<Conditional> conditional, conditionalSpare;
    std::vector<Waiting> endOfFrame, endOfFrameSpare;
    TaskScheduler* previous = nullptr;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) const
    {
        TaskScheduler::Current().WaitNextFrame(h.promise().state, h);
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) const
    {
        TaskScheduler::Current().WaitEndOfFrame(h.promise().state, h);
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) const
    {
        auto& scheduler = TaskScheduler::Current();
        scheduler.WaitUntilTime(h.promise().state, h, scheduler.Now() + seconds);
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h) const
    {
        TaskScheduler::Current().WaitUntilTrue(h.promise().state, h, predicate);
    }
    void await_resume() const noexcept {}
};

// Awaiting an asynchronous operation resumes the task on the main loop when it completes.
struct OperationAwaiter {
    AsyncOperation& operation;
    std::shared_ptr<AsyncOperation> keepAlive;
    bool await_ready() const noexcept { return operation.isDone(); }
    template <detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        operation.OnCompleted([state = TaskHandle(h.promise().state), h] { TaskScheduler::Current().Resume(state, h); });
    }
    void await_resume() const noexcept {}
};

inline OperationAwaiter operator co_await(AsyncOperation& operation) { return {operation, nullptr}; }
template <class Op>
    requires std::is_base_of_v<AsyncOperation, Op>
OperationAwaiter operator co_await(const std::shared_ptr<Op>& operation)
{
    return {*operation, operation};
}

}  // namespace rt
