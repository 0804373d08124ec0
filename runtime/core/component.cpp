/*
 * Implements the task, message and enable handling that components share. Tasks are started and
 * stopped through the current Application's scheduler, while the component keeps handles to those
 * still running so it can stop them together. Messages are found by name in registration order,
 * and enabling or disabling a Behaviour calls its hooks only once it is awake on an active object.
 */
#include "runtime/core/component.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/template.h"

namespace rt {

Component::~Component() = default;

Transform& Component::transform() const { return owner->transform(); }

const std::string& Component::name() const { return owner->name; }

bool Component::IsActiveAndEnabled() const { return owner->activeInHierarchy() && IsEnabled(); }

void Component::LoadProperties(const nlohmann::json&) {}

void Component::LoadSpec(const ComponentSpec& spec) { LoadProperties(spec.properties); }

TaskHandle Component::StartTask(Task<> task)
{
    ForgetFinishedTasks();
    TaskHandle handle = Application::Current().tasks().Start(std::move(task), this, owner->name);
    // A task that ended before its first suspension, or on an inactive object, is not kept.
    if (handle.IsRunning()) {
        // Start has already run the task's first stretch, which may itself have deactivated or
        // destroyed this object, so the state is checked only now.
        if (!owner->activeInHierarchy() || destroyed) {
            Application::Current().tasks().Stop(handle);
        } else {
            tasks.push_back(handle);
        }
    }
    return handle;
}

void Component::StopTask(const TaskHandle& handle)
{
    if (!handle) return;
    Application::Current().tasks().Stop(handle);
    ForgetFinishedTasks();
}

void Component::StopAllTasks()
{
    if (tasks.empty()) return;
    // Moved out first, so the loop walks a list that code run by Stop cannot change.
    auto stopping = std::move(tasks);
    tasks.clear();
    for (auto& handle : stopping) Application::Current().tasks().Stop(handle);
}

void Component::ForgetFinishedTasks()
{
    std::erase_if(tasks, [](const TaskHandle& h) { return !h.IsRunning(); });
}

void Component::RegisterMessage(std::string name, std::function<void(const std::string&)> handler)
{
    messages.emplace_back(std::move(name), std::move(handler));
}

bool Component::ReceiveMessage(std::string_view name, const std::string& argument)
{
    // The first handler registered under a name wins; a later duplicate is never reached.
    for (auto& [method, handler] : messages) {
        if (method != name) continue;
        // Called through a copy: a handler that registers another message may reallocate the
        // vector holding it.
        auto call = handler;
        try {
            call(argument);
        } catch (...) {
            LogException(owner->name + "." + method, std::current_exception());
        }
        // A handler that threw still counts as having received the message.
        return true;
    }
    return false;
}

// Without an "enabled" key the current value stays.
void Behaviour::LoadProperties(const nlohmann::json& properties) { SetEnabled(properties.value("enabled", enabled)); }

void Behaviour::SetEnabled(bool value)
{
    if (enabled == value) return;
    enabled = value;
    if (!awoken || destroyed || !owner->activeInHierarchy()) return;
    if (value) {
        // Set before the hook, so an OnEnable that disables its own component still gets the
        // matching OnDisable.
        enableSignalled = true;
        CallHook(*this, &Component::OnEnable, "OnEnable");
        Application::Current().QueueStart(this);
    } else if (enableSignalled) {
        enableSignalled = false;
        CallHook(*this, &Component::OnDisable, "OnDisable");
    }
}

}  // namespace rt
