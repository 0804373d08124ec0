// The application: the scenes, the main loop and the services every frame uses.
//
// One Tick(dt) runs, in this order:
//   1. host messages and input are delivered (FramePhase::Input systems after the messages:
//      the pointer state of the frame and its notifications, and the AR framework's camera
//      frame: device pose, anchors and the image tracker's report);
//   2. physics steps of Clock::fixedDeltaTime, each running the FixedUpdate hooks and then the
//      FramePhase::FixedStep systems (trigger and collision notifications);
//   3. Start of components that have not started;
//   4. Update;
//   5. tasks resume (asynchronous loads complete first: the built-in resources, then the work
//      the background worker has finished), then those waiting a frame, a time or a condition;
//   6. web requests are pumped and completed (FramePhase::Web);
//   7. LateUpdate;
//   8. tweens (FramePhase::Tweens);
//   9. sound output (FramePhase::Audio): the device follows the sound sources;
//  10. drawing (FramePhase::Draw);
//  11. tasks waiting for the end of the frame;
//  12. deferred destruction (Destroy), then the memory of destroyed objects is released.
// The clock is virtual: time advances by dt, whatever the wall clock says.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "runtime/core/background_worker.h"
#include "runtime/core/resources.h"
#include "runtime/core/scene.h"
#include "runtime/core/screen.h"
#include "runtime/core/task.h"
#include "runtime/core/template.h"
#include "runtime/core/time.h"

namespace rt {

enum class FramePhase { Input, FixedStep, Web, Tweens, Audio, Draw };

class Application {
public:
    explicit Application(std::filesystem::path contentRoot = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& Current();
    static Application* TryCurrent();

    void Tick(float dt);

    Scene& activeScene() { return *active; }
    Scene& persistentScene() { return *persistent; }
    // Replaces the active scene with one built from data: its objects are created, then their
    // Awake and OnEnable hooks run, object by object, before any Start.
    void LoadScene(const SceneData& data);

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds live objects from a template under `parent` (null: the active scene's top level).
    SceneObject* Instantiate(const Template& source, SceneObject* parent = nullptr);
    // Takes effect at the end of the frame.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Takes effect at once (the memory is released at the end of the frame).
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);

    // The first active object of that name at any depth, active scene first; null if none.
    SceneObject* FindObject(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        for (const Scene* scene : {active.get(), persistent.get()})
            for (const auto& root : scene->roots)
                if (auto found = root->GetComponentsInChildren<T>(includeInactive); !found.empty()) return found.front();
        return nullptr;
    }

    // Queues "call method on the scene object named object with argument"; callable from any
    // thread, delivered at the start of the next frame.
    void PostHostMessage(std::string object, std::string method, std::string argument);

    int AddSystem(FramePhase phase, std::function<void()> step);
    void RemoveSystem(int id);

    // A service of this application (the physics world, the event system, the tweens, the
    // module's log), made with the application on first use and kept until its scenes are gone.
    // Looked up from any thread; a service made on another thread than the main loop's is made
    // there, so only one that is safe to make anywhere should be asked for off the main loop.
    template <class T>
    T& Service()
    {
        if (T* found = FindService<T>()) return *found;
        // Made unlocked: its making may ask for other services.
        auto made = std::make_shared<T>(*this);
        std::lock_guard guard(serviceLock);
        if (T* found = FindServiceLocked<T>()) return *found;
        T& service = *made;
        services.push_back({typeid(T), std::move(made)});
        return service;
    }

    // The service of type T if it has been made, or null; never makes one.
    template <class T>
    T* FindService() const
    {
        std::lock_guard guard(serviceLock);
        return FindServiceLocked<T>();
    }

    Clock& clock() { return timeState; }
    ScreenState& screen() { return screenState; }
    Resources& resources() { return resourceStore; }
    TaskScheduler& tasks() { return scheduler; }
    BackgroundWorker& worker() { return backgroundWorker; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;

    struct System {
        int id;
        FramePhase phase;
        std::function<void()> step;
    };
    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> instance;
    };
    struct HostMessage {
        std::string object, method, argument;
    };

    template <class T>
    T* FindServiceLocked() const
    {
        for (const auto& entry : services)
            if (entry.type == typeid(T)) return static_cast<T*>(entry.instance.get());
        return nullptr;
    }
    void RegisterHooks(Component* component, std::uint8_t hookMask);
    void QueueStart(Component* component);
    void RunSystems(FramePhase phase);
    void DeliverHostMessages();
    void RunStarts();
    void RunHook(std::vector<Component*>& list, void (Component::*hook)(), const char* hookName);
    void FlushDestroyed();
    void Bury(std::unique_ptr<SceneObject> object);
    void Bury(std::unique_ptr<Component> component);
    void DestroyScene(Scene& scene);

    // Declared first so that it outlives every component whose tasks it steps.
    TaskScheduler scheduler;
    // Stops after the scenes and services are gone: their releases may still be queued.
    BackgroundWorker backgroundWorker;
    Resources resourceStore;
    Clock timeState;
    ScreenState screenState;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;

    std::vector<Component*> startList, updateList, lateUpdateList, fixedUpdateList;
    bool listsNeedCompaction = false;
    std::vector<Ref<SceneObject>> destroyQueue;
    std::vector<Ref<Component>> destroyComponentQueue;
    std::vector<std::unique_ptr<SceneObject>> deadObjects;
    std::vector<std::unique_ptr<Component>> deadComponents;

    std::vector<System> systems;
    int nextSystemId = 1;
    mutable std::mutex serviceLock;
    std::vector<ServiceEntry> services;

    std::mutex hostMessageLock;
    std::vector<HostMessage> hostMessages;

    Application* previous = nullptr;
};

// Hooks and host calls report what escapes them here and go on.
void CallHook(Component& component, void (Component::*hook)(), const char* hookName);

}  // namespace rt
