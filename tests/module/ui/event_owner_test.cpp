// Bus listeners whose owning component is destroyed without removing itself.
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
};

TEST(EventManagerOwners, AListenerWhoseOwnerIsDestroyedIsSkippedNotCalled)
{
    constexpr const char* kEvent = "Bus.OwnerGone";
    rt::Application app;
    std::vector<std::string> calls;
    auto open = [&](const char* name) {
        auto* window = app.CreateObject(name)->AddComponent<Window>();
        window->calls = &calls;
        EventManager::AddEventListener<std::string>(kEvent, rt::Bind(window, &Window::OnText));
        return window;
    };
    Window* kept = open("kept");
    Window* closed = open("closed");
    const rt::Listener<std::string> closedListener = rt::Bind(closed, &Window::OnText);
    app.DestroyImmediate(&closed->sceneObject());
    EventManager::EventTrigger<std::string>(kEvent, "now");
    app.Tick(1.0f / 60);  // the closed window's memory is released
    EventManager::EventTrigger<std::string>(kEvent, "later");
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:now", "kept:later"}));

    // A registration is found by its key alone, so the dead one can still be taken off.
    EventManager::RemoveEventListener<std::string>(kEvent, closedListener);
    EventManager::RemoveEventListener<std::string>(kEvent, rt::Bind(kept, &Window::OnText));
    calls.clear();
    EventManager::EventTrigger<std::string>(kEvent, "none");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
