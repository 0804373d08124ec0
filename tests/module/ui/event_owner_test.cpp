// Bus listeners end with the component that registered them, without removing themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/ui/event_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"

namespace {

using arhunt::EventManager;

struct Window : rt::Behaviour {
    std::vector<std::string>* calls = nullptr;
    void OnText(std::string text) { calls->push_back(sceneObject().name + ":" + text); }
    void Open(const char* event)
    {
        listeners.Add(EventManager::AddEventListener<std::string>(event, rt::Bind(this, &Window::OnText)));
        // A handler that is no member function has only the connection to end it.
        listeners.Add(EventManager::AddEventListener<std::string>(
            event, rt::Listener<std::string>([this](std::string text) { calls->push_back(sceneObject().name + "~" + text); })));
    }
};

class EventManagerOwners : public ::testing::Test {
protected:
    Window* Open(const char* name, const char* event)
    {
        auto* window = app.CreateObject(name)->AddComponent<Window>();
        window->calls = &calls;
        window->Open(event);
        return window;
    }
    rt::Application app;
    std::vector<std::string> calls;
};

TEST_F(EventManagerOwners, AListenerWhoseOwnerIsDestroyedIsNeverCalled)
{
    constexpr const char* kEvent = "Bus.OwnerGone";
    Window* kept = Open("kept", kEvent);
    Window* closed = Open("closed", kEvent);
    const rt::Listener<std::string> closedListener = rt::Bind(closed, &Window::OnText);
    app.DestroyImmediate(&closed->sceneObject());
    EventManager::EventTrigger<std::string>(kEvent, "now");
    app.Tick(1.0f / 60);  // the closed window's memory is released
    EventManager::EventTrigger<std::string>(kEvent, "later");
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:now", "kept~now", "kept:later", "kept~later"}));

    // The dead registration went with its owner: its key takes nothing; kept's still can be.
    EventManager::RemoveEventListener<std::string>(kEvent, closedListener);
    EventManager::RemoveEventListener<std::string>(kEvent, rt::Bind(kept, &Window::OnText));
    calls.clear();
    EventManager::EventTrigger<std::string>(kEvent, "after");
    EXPECT_EQ(calls, (std::vector<std::string>{"kept~after"}));
}

TEST_F(EventManagerOwners, AnOwnerDestroyedDuringARaiseIsNotReachedByIt)
{
    constexpr const char* kEvent = "Bus.OwnerGoneMeanwhile";
    Window* closed = nullptr;
    // Registered first: closes the next window before the raise reaches it.
    const rt::Connection closing = EventManager::AddEventListener<std::string>(kEvent, rt::Listener<std::string>([&](std::string) {
        if (closed) app.DestroyImmediate(&closed->sceneObject());
    }));
    closed = Open("closed", kEvent);
    Open("kept", kEvent);
    EventManager::EventTrigger<std::string>(kEvent, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:x", "kept~x"}));
}

}  // namespace
