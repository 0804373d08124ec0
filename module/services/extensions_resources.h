// Loading a built-in resource asynchronously from a task: LoadResourcesAsync completes on the
// main loop with the loaded asset (none if it is missing or of another type).
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/resources.h"
#include "runtime/core/task.h"

namespace arhunt {

// Awaits a load request: the continuation runs when the request's completion handler does.
class ResourceRequestAwaiter {
public:
    explicit ResourceRequestAwaiter(std::shared_ptr<rt::ResourceRequest> request) : request(std::move(request)) {}

    bool IsCompleted() const { return request->isDone(); }
    void OnCompleted(std::function<void()> next)
    {
        continuation = std::move(next);
        request->OnCompleted([this] { Accomplish(); });
    }
    void GetResult() const {}
    void Accomplish()
    {
        if (auto next = std::move(continuation)) next();
    }

    bool await_ready() const { return IsCompleted(); }
    template <rt::detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        OnCompleted([state = rt::TaskHandle(h.promise().state), h] { rt::TaskScheduler::Current().Resume(state, h); });
    }
    void await_resume() const { GetResult(); }

private:
    std::shared_ptr<rt::ResourceRequest> request;
    std::function<void()> continuation;
};

class ExtensionsResources {
public:
    static inline int loaded = 0;

    static ResourceRequestAwaiter GetAwaiter(std::shared_ptr<rt::ResourceRequest> request)
    {
        return ResourceRequestAwaiter(std::move(request));
    }

    template <class T>
    static rt::Task<std::shared_ptr<T>> LoadResourcesAsync(std::string path)
    {
        auto request = rt::Resources::LoadAsync<T>(path);
        co_await GetAwaiter(request);
        ++loaded;
        co_return request->template Asset<T>();
    }
};

}  // namespace arhunt
