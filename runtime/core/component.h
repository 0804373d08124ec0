// Components: the behaviour attached to scene objects. The hooks run when created (Awake), when
// enabled, before the first frame they are active in (Start), each frame (Update), after each
// frame's updates (LateUpdate), each physics step (FixedUpdate), when disabled and when destroyed.
// A component owns the tasks it starts; they end when its object is deactivated or destroyed.
// It also keeps the connections of the listeners it registers (`listeners`); they end when it
// is destroyed, right after its OnDestroy, so none of them is called again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "runtime/core/connection.h"
#include "runtime/core/ref.h"
#include "runtime/core/task.h"

namespace rt {

class SceneObject;
class Transform;
struct ComponentSpec;

enum HookBits : std::uint8_t {
    kHookUpdate = 1,
    kHookLateUpdate = 2,
    kHookFixedUpdate = 4,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;

    // Defined in scene_object.h.
    template <class T>
    T* GetComponent() const;

    // Whether hooks run for this component now: its object is active in the hierarchy and it is
    // enabled.
    bool IsActiveAndEnabled() const;
    virtual bool IsEnabled() const { return true; }
    bool IsDestroyed() const { return destroyed; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Reads the component's settings from scene or template data (the entry's keys besides "type").
    virtual void LoadProperties(const nlohmann::json& properties);
    // Reads a spec; by default its properties. Components whose data is not JSON (meshes from
    // a bundle) read the ComponentSpec's attached data.
    virtual void LoadSpec(const ComponentSpec& spec);

    // Runs the task at once up to its first suspension; it then belongs to this component.
    TaskHandle StartTask(Task<> task);
    void StopTask(const TaskHandle& handle);
    void StopAllTasks();

    // Registers a method callable by name, by host messages and by animation events.
    void RegisterMessage(std::string name, std::function<void(const std::string&)> handler);
    bool ReceiveMessage(std::string_view name, const std::string& argument);

protected:
    ScopedConnections listeners;

private:
    friend class SceneObject;
    friend class Application;
    friend class Behaviour;

    void ForgetFinishedTasks();

    SceneObject* owner = nullptr;
    std::uint8_t hookMask = 0;
    bool awoken = false;
    bool enableSignalled = false;
    bool started = false;
    bool startQueued = false;
    bool destroyed = false;
    std::vector<TaskHandle> tasks;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> messages;
};

// A component with an enabled flag; disabling it stops its per-frame hooks but not its tasks.
class Behaviour : public Component {
public:
    bool IsEnabled() const override { return enabled; }
    void SetEnabled(bool value);
    // Reads "enabled"; behaviours with settings of their own call it from theirs.
    void LoadProperties(const nlohmann::json& properties) override;

private:
    bool enabled = true;
};

// Which per-frame hooks T overrides, known at compile time so that only those are walked.
template <class T>
constexpr std::uint8_t HookMaskOf()
{
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
    return mask;
}

}  // namespace rt
