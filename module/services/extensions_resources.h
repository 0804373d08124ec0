// Loading a built-in resource asynchronously from a task: LoadResourcesAsync completes on the
// main loop with the loaded asset (none if it is missing or of another type).
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "runtime/core/application.h"
#include "runtime/core/resources.h"
#include "runtime/core/task.h"

namespace arhunt {

// Awaits a load request: the continuation runs when the request's completion handler does. The
// request holds the continuation only weakly, so that once the awaiter is gone (its task stopped
// and its frame destroyed) the completion touches nothing of it.
class ResourceRequestAwaiter {
public:
    explicit ResourceRequestAwaiter(std::shared_ptr<rt::ResourceRequest> request) : request(std::move(request)) {}

    bool IsCompleted() const { return request->isDone(); }
    void OnCompleted(std::function<void()> next)
    {
        continuation = std::make_shared<std::function<void()>>(std::move(next));
        request->OnCompleted([weak = std::weak_ptr(continuation)] {
            if (auto pending = weak.lock()) Run(*pending);
        });
    }
    void GetResult() const {}
    void Accomplish()
    {
        if (continuation) Run(*continuation);
    }

    bool await_ready() const { return IsCompleted(); }
    template <rt::detail::TaskPromise P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        OnCompleted([state = rt::TaskHandle(h.promise().state), h] { rt::TaskScheduler::Current().Resume(state, h); });
    }
    void await_resume() const { GetResult(); }

private:
    // Runs the continuation once; it may destroy this awaiter, so it runs from a local.
    static void Run(std::function<void()>& pending)
    {
        if (auto next = std::exchange(pending, nullptr)) next();
    }

    std::shared_ptr<rt::ResourceRequest> request;
    std::shared_ptr<std::function<void()>> continuation;
};

class ExtensionsResources {
public:
    // The asynchronous loads completed in the running application.
    static int loaded() { return Count().loaded; }

    static ResourceRequestAwaiter GetAwaiter(std::shared_ptr<rt::ResourceRequest> request)
    {
        return ResourceRequestAwaiter(std::move(request));
    }

    template <class T>
    static rt::Task<std::shared_ptr<T>> LoadResourcesAsync(std::string path)
    {
        auto request = rt::Resources::LoadAsync<T>(path);
        co_await GetAwaiter(request);
        ++Count().loaded;
        co_return request->template Asset<T>();
    }

private:
    // Kept by the application, so that a module started anew counts from 0.
    struct LoadCount {
        explicit LoadCount(rt::Application&) {}
        int loaded = 0;
    };
    static LoadCount& Count() { return rt::Application::Current().Service<LoadCount>(); }
};

}  // namespace arhunt
