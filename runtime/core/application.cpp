/*
 * Runs the frame loop and owns the scenes, the services and the lifetime of scene objects and
 * components. Tick moves the clock, delivers host messages, runs fixed steps, Start, Update,
 * finished loads and tasks, LateUpdate and the later phases, then carries out the queued
 * destruction. The hook lists hold raw pointers, so destruction has two stages: DestroyImmediate
 * runs the closing hooks and moves the object to a dead list, and FlushDestroyed cleans the hook
 * lists before it frees the memory. Templates and scenes are built under an inactive holder, so
 * that hooks wait until a tree is complete.
 */
#include "runtime/core/application.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <typeinfo>

#include "runtime/core/component_registry.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/platform_log.h"

namespace rt {
namespace {

// Read by the threads that log (the module's log is a service of the current application).
std::atomic<Application*> current = nullptr;

std::string ComponentLabel(const Component& component, const char* hookName)
{
    return component.name() + "/" + TypeName(typeid(component)) + "." + hookName;
}

}  // namespace

void CallHook(Component& component, void (Component::*hook)(), const char* hookName)
{
    // An exception ends only this hook: it is logged, and the rest of the frame goes on.
    try {
        (component.*hook)();
    } catch (...) {
        LogException(ComponentLabel(component, hookName), std::current_exception());
    }
}

Application::Application(std::filesystem::path contentRoot)
    : resourceStore(std::move(contentRoot)),
      active(std::make_unique<Scene>("Untitled")),
      persistent(std::make_unique<Scene>("Persistent")),
      previous(current)
{
    // The application before this one is kept and comes back when this one ends, so nested
    // applications must end in reverse order.
    current = this;
}

Application::~Application()
{
    DestroyScene(*active);
    DestroyScene(*persistent);
    FlushDestroyed();
    // Services go last, newest first: the components that used them are gone. Each goes
    // unlocked, since its end may still log.
    while (true) {
        std::shared_ptr<void> last;
        {
            std::lock_guard guard(serviceLock);
            if (services.empty()) break;
            last = std::move(services.back().instance);
            services.pop_back();
        }
    }
    // Services ended above could still reach Application::Current(), which is why this comes last.
    if (current == this) current = previous;
}

Application& Application::Current()
{
    Application* running = current.load();
    if (!running) throw std::logic_error("no application is running");
    return *running;
}

Application* Application::TryCurrent() { return current; }

void Application::Tick(float dt)
{
    timeState.deltaTime = dt;
    timeState.time += dt;
    ++timeState.frameCount;
    scheduler.SetNow(timeState.time);

    DeliverHostMessages();
    RunSystems(FramePhase::Input);

    // The cap bounds the catch-up after a long frame, while the clock itself takes the full dt.
    // With a step of 0.02 and 0.05 gathered, two steps run and 0.01 stays for the next frame.
    timeState.fixedAccumulator += std::min(dt, timeState.maximumDeltaTime);
    // A small tolerance keeps float frame times such as 1/50 from skipping a step.
    while (timeState.fixedAccumulator + 1e-6 >= timeState.fixedDeltaTime) {
        timeState.fixedAccumulator -= timeState.fixedDeltaTime;
        RunHook(fixedUpdateList, &Component::FixedUpdate, "FixedUpdate");
        RunSystems(FramePhase::FixedStep);
    }

    // Start runs ahead of Update, so a component started here can get its first Update in the same
    // frame, but its first FixedUpdate no earlier than the next.
    RunStarts();
    RunHook(updateList, &Component::Update, "Update");
    resourceStore.CompletePending();
    backgroundWorker.HandOver();
    scheduler.ResumeFrameTasks();
    RunSystems(FramePhase::Web);
    RunHook(lateUpdateList, &Component::LateUpdate, "LateUpdate");
    RunSystems(FramePhase::Tweens);
    RunSystems(FramePhase::Audio);
    RunSystems(FramePhase::Draw);
    scheduler.ResumeEndOfFrameTasks();

    // The queue is taken over first: hooks run by the destruction may queue more objects, which
    // then wait for the next frame. Components they queue are still taken below.
    auto objects = std::move(destroyQueue);
    destroyQueue.clear();
    for (auto& object : objects)
        if (object) DestroyImmediate(object.Get());
    auto components = std::move(destroyComponentQueue);
    destroyComponentQueue.clear();
    for (auto& component : components)
        if (component) DestroyImmediate(component.Get());
    FlushDestroyed();
}

void Application::RunHook(std::vector<Component*>& list, void (Component::*hook)(), const char* hookName)
{
    // Walk the list as it was when the walk began; entries added meanwhile wait for the next
    // frame, destroyed ones are skipped (their memory lives until the end of the frame).
    const std::size_t count = list.size();
    // Indexed rather than iterated, because a hook may add components and the growing vector may
    // move its storage.
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        if (component->destroyed || !component->started || !component->IsActiveAndEnabled()) continue;
        CallHook(*component, hook, hookName);
    }
}

void Application::RunStarts()
{
    if (startList.empty()) return;
    // Starts queued by a Start hook land in the emptied list and run next frame.
    std::vector<Component*> waiting = std::move(startList);
    startList.clear();
    for (Component* component : waiting) {
        if (component->destroyed) continue;
        if (!component->IsActiveAndEnabled()) {
            // Its startQueued stays true, so enabling it later does not put it in the list twice.
            startList.push_back(component);
            continue;
        }
        // Set before the hook, so a Start that throws is not called again.
        component->started = true;
        component->startQueued = false;
        CallHook(*component, &Component::Start, "Start");
    }
}

void Application::RegisterHooks(Component* component, std::uint8_t hookMask)
{
    component->hookMask = hookMask;
    if (hookMask & kHookUpdate) updateList.push_back(component);
    if (hookMask & kHookLateUpdate) lateUpdateList.push_back(component);
    if (hookMask & kHookFixedUpdate) fixedUpdateList.push_back(component);
}

void Application::QueueStart(Component* component)
{
    // Either flag means that Start has run or is waiting; together they keep it to one call and
    // one list entry.
    if (component->started || component->startQueued) return;
    component->startQueued = true;
    startList.push_back(component);
}

void Application::RunSystems(FramePhase phase)
{
    for (std::size_t i = 0; i < systems.size(); ++i) {
        if (systems[i].phase != phase) continue;
        // A copy, because a step that adds a system may move the vector and, with it, the function
        // that is running.
        auto step = systems[i].step;
        try {
            step();
        } catch (...) {
            LogException("frame system", std::current_exception());
        }
    }
}

int Application::AddSystem(FramePhase phase, std::function<void()> step)
{
    systems.push_back({nextSystemId, phase, std::move(step)});
    return nextSystemId++;
}

void Application::RemoveSystem(int id)
{
    std::erase_if(systems, [id](const System& s) { return s.id == id; });
}

void Application::PostHostMessage(std::string object, std::string method, std::string argument)
{
    std::lock_guard guard(hostMessageLock);
    hostMessages.push_back({std::move(object), std::move(method), std::move(argument)});
}

void Application::DeliverHostMessages()
{
    std::vector<HostMessage> messages;
    {
        std::lock_guard guard(hostMessageLock);
        // Swapped out so that delivery runs unlocked: a receiver may post again without deadlock,
        // and that message waits for the next frame.
        messages.swap(hostMessages);
    }
    for (const auto& message : messages) {
        SceneObject* target = FindObject(message.object);
        if (!target) {
            PlatformLog::Write("host message " + message.method + " dropped: no active object named " + message.object);
            continue;
        }
        target->SendMessage(message.method, message.argument);
    }
}

SceneObject* Application::FindObject(std::string_view name) const
{
    std::vector<SceneObject*> stack;
    for (const Scene* scene : {active.get(), persistent.get()}) {
        for (const auto& root : scene->roots) {
            stack.push_back(root.get());
            while (!stack.empty()) {
                SceneObject* object = stack.back();
                stack.pop_back();
                // An inactive or destroyed object hides its whole subtree, since its children are
                // never pushed.
                if (!object->activeInTree || object->destroyed) continue;
                if (object->name == name) return object;
                // Pushed in reverse so that the first child is popped first: with children A and
                // B, A and everything below it is searched before B.
                for (auto it = object->children.rbegin(); it != object->children.rend(); ++it) stack.push_back(it->get());
            }
        }
    }
    return nullptr;
}

SceneObject* Application::CreateObject(std::string name, SceneObject* parent)
{
    Scene& scene = parent ? parent->scene() : *active;
    auto object = std::make_unique<SceneObject>(std::move(name), scene);
    SceneObject* raw = object.get();
    raw->parentObject = parent;
    if (parent) {
        parent->children.push_back(std::move(object));
    } else {
        scene.roots.push_back(std::move(object));
    }
    raw->activeInTree = raw->active && (!parent || parent->activeInTree);
    return raw;
}

namespace {

void Build(Application& app, const TemplateNode& node, SceneObject* parent, std::vector<SceneObject*>& built)
{
    SceneObject* object = app.CreateObject(node.name, parent);
    // Recorded before the children, so the front of `built` is the root of the tree.
    built.push_back(object);
    object->SetActive(node.active);
    object->transform().localPosition = node.position;
    object->transform().localRotation = node.rotation;
    object->transform().localScale = node.scale;
    for (const auto& spec : node.components) {
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(spec.type);
        if (!entry) {
            PlatformLog::Write("unknown component type " + spec.type + " on " + node.name + ": skipped");
            continue;
        }
        auto component = entry->make();
        try {
            component->LoadSpec(spec);
        } catch (...) {
            // A component whose settings fail to load is still added, with whatever values it had
            // taken by then.
            LogException("reading " + spec.type + " settings on " + node.name, std::current_exception());
        }
        object->AddComponent(std::move(component), entry->hookMask);
    }
    for (const auto& child : node.children) Build(app, child, object, built);
}

}  // namespace

SceneObject* Application::Instantiate(const Template& source, SceneObject* parent)
{
    // Build the whole tree first with its hooks held back, then wake it: every object exists
    // before the first Awake runs.
    std::vector<SceneObject*> built;
    SceneObject* holder = CreateObject("(building)", nullptr);
    holder->SetActive(false);
    Build(*this, source.root, holder, built);
    SceneObject* root = built.front();
    root->SetParent(parent, false);
    // The holder goes only once the tree has left it; otherwise the tree would be destroyed with
    // it.
    DestroyImmediate(holder);
    return root;
}

void Application::LoadScene(const SceneData& data)
{
    DestroyScene(*active);
    active->name = data.name;
    std::vector<SceneObject*> roots;
    SceneObject* holder = CreateObject("(building)", nullptr);
    holder->SetActive(false);
    for (const auto& node : data.objects) {
        std::vector<SceneObject*> built;
        Build(*this, node, holder, built);
        roots.push_back(built.front());
    }
    // Move the roots out one by one: each wakes (Awake, OnEnable) as it arrives, in order.
    for (SceneObject* root : roots)
        if (!root->destroyed) root->SetParent(nullptr, false);
    DestroyImmediate(holder);
}

void Application::Destroy(SceneObject* object)
{
    // Only queued: the end of Tick destroys it, so the object stays usable for the rest of the
    // frame.
    if (object && !object->destroyed) destroyQueue.emplace_back(object);
}

void Application::Destroy(Component* component)
{
    if (component && !component->destroyed) destroyComponentQueue.emplace_back(component);
}

void Application::DestroyImmediate(SceneObject* object)
{
    if (!object || object->destroyed) return;
    if (object->activeInTree) object->RefreshActiveInTree(false);
    object->MarkTreeDestroyed();
    listsNeedCompaction = true;
    std::unique_ptr<SceneObject> holder;
    // Ownership passes to the holder and then to the dead list, so pointers held by a running hook
    // walk stay valid until FlushDestroyed.
    object->DetachFromParent(holder);
    Bury(std::move(holder));
}

void Application::DestroyImmediate(Component* component)
{
    if (!component || component->destroyed) return;
    SceneObject& owner = component->sceneObject();
    if (component->enableSignalled) {
        // Cleared before the hook, so a nested call does not signal OnDisable a second time.
        component->enableSignalled = false;
        CallHook(*component, &Component::OnDisable, "OnDisable");
    }
    component->StopAllTasks();
    if (component->awoken) CallHook(*component, &Component::OnDestroy, "OnDestroy");
    component->listeners.Clear();
    component->destroyed = true;
    component->MarkDestroyed();
    listsNeedCompaction = true;
    // Looked up after the hooks, which may have changed the owner's list.
    auto it = std::find_if(owner.components.begin(), owner.components.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it != owner.components.end()) {
        Bury(std::move(*it));
        owner.components.erase(it);
    }
}

void Application::Bury(std::unique_ptr<SceneObject> object)
{
    if (object) deadObjects.push_back(std::move(object));
}

void Application::Bury(std::unique_ptr<Component> component)
{
    if (component) deadComponents.push_back(std::move(component));
}

// Goes from the last root to the first and relies on each DestroyImmediate taking its root out of
// the list.
void Application::DestroyScene(Scene& scene)
{
    while (!scene.roots.empty()) DestroyImmediate(scene.roots.back().get());
}

void Application::FlushDestroyed()
{
    // The lists are cleaned before the memory is freed, since the test reads each component's own
    // flag.
    if (listsNeedCompaction) {
        auto dead = [](Component* c) { return c->destroyed; };
        for (auto* list : {&startList, &updateList, &lateUpdateList, &fixedUpdateList}) std::erase_if(*list, dead);
        listsNeedCompaction = false;
    }
    // Releasing memory can run destructors that destroy more; loop until nothing is left.
    while (!deadObjects.empty() || !deadComponents.empty()) {
        // Moved to locals so that destructors can add to the members meanwhile; the loop then
        // picks those up.
        auto objects = std::move(deadObjects);
        auto components = std::move(deadComponents);
        deadObjects.clear();
        deadComponents.clear();
        components.clear();
        objects.clear();
    }
}

// These accessors go to the running application's clock and throw std::logic_error when none is
// running.
double Time::time() { return Application::Current().clock().time; }
float Time::deltaTime() { return Application::Current().clock().deltaTime; }
std::int64_t Time::frameCount() { return Application::Current().clock().frameCount; }
float Time::fixedDeltaTime() { return Application::Current().clock().fixedDeltaTime; }
int Time::targetFrameRate() { return Application::Current().clock().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { Application::Current().clock().targetFrameRate = framesPerSecond; }

ScreenState& Screen::state() { return Application::Current().screen(); }

}  // namespace rt
