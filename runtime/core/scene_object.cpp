/*
 * Maintains a tree of objects in which ownership runs down from a scene's root list through each
 * object's child list. Activation is derived: SetActive and SetParent feed RefreshActiveInTree,
 * which fires component hooks when activeInTree flips and then descends into the children, while
 * Attach fires the same hooks for a late arrival. Hooks can re-enter these methods, so the
 * activation code writes its flags before calling a hook and tests them again afterwards.
 * Destruction here only marks objects and components; they stay in their lists, still owned.
 */
#include "runtime/core/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene.h"

namespace rt {

// Only records the scene: the object is not added to the scene's roots, and activeInTree stays
// false until RefreshActiveInTree runs.
SceneObject::SceneObject(std::string name, Scene& scene) : name(std::move(name)), ownTransform(*this), ownerScene(&scene) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool value)
{
    if (active == value || destroyed) return;
    active = value;
    // Under an inactive parent this changes nothing yet: the own flag is stored, and the hooks run
    // once the parent's refresh reaches this object.
    RefreshActiveInTree(!parentObject || parentObject->activeInTree);
}

void SceneObject::RefreshActiveInTree(bool parentActive)
{
    const bool now = active && parentActive && !destroyed;
    if (now == activeInTree) return;
    // Set before any hook runs, so a component attached from inside a hook is woken by Attach
    // itself; it is missing from the list copied below.
    activeInTree = now;
    Application& app = Application::Current();
    // Hooks may add or destroy components and children: walk copies and skip the destroyed.
    std::vector<Component*> own;
    own.reserve(components.size());
    for (auto& c : components) own.push_back(c.get());
    for (Component* c : own) {
        if (c->destroyed || destroyed) continue;
        if (now) {
            // An earlier hook deactivated this object, and that nested call has already sent the
            // disable hooks, so waking the rest would be wrong.
            if (!activeInTree) break;
            if (!c->awoken) {
                c->awoken = true;
                CallHook(*c, &Component::Awake, "Awake");
            }
            if (!c->destroyed && activeInTree && c->IsEnabled() && !c->enableSignalled) {
                c->enableSignalled = true;
                CallHook(*c, &Component::OnEnable, "OnEnable");
            }
            if (!c->destroyed) app.QueueStart(c);
        } else {
            // OnDisable is paired with a signalled OnEnable; a component that never got the first
            // does not get the second.
            if (c->enableSignalled) {
                c->enableSignalled = false;
                CallHook(*c, &Component::OnDisable, "OnDisable");
            }
            c->StopAllTasks();
        }
    }
    std::vector<SceneObject*> kids;
    kids.reserve(children.size());
    for (auto& child : children) kids.push_back(child.get());
    // Passes the current flag rather than `now`, because a hook may have flipped it since;
    // children moved away by a hook are left to their new parent.
    for (SceneObject* child : kids)
        if (!child->destroyed && !destroyed && child->parentObject == this) child->RefreshActiveInTree(activeInTree);
}

void SceneObject::Attach(std::unique_ptr<Component> component, std::uint8_t hookMask)
{
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    Application& app = Application::Current();
    app.RegisterHooks(raw, hookMask);
    // On an inactive object the component waits, not awoken, until RefreshActiveInTree turns the
    // object on and runs these steps for it.
    if (!activeInTree) return;
    raw->awoken = true;
    CallHook(*raw, &Component::Awake, "Awake");
    if (!raw->destroyed && activeInTree && raw->IsEnabled()) {
        raw->enableSignalled = true;
        CallHook(*raw, &Component::OnEnable, "OnEnable");
    }
    if (!raw->destroyed) app.QueueStart(raw);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component, std::uint8_t hookMask)
{
    Component* raw = component.get();
    Attach(std::move(component), hookMask);
    return raw;
}

void SceneObject::DetachFromParent(std::unique_ptr<SceneObject>& holder)
{
    // Ownership passes to `holder`, so the caller must put it into another list or the object dies
    // with it. ownerScene is left alone, as it selects the list to search for a top-level object.
    auto& siblings = parentObject ? parentObject->children : ownerScene->roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& s) { return s.get() == this; });
    if (it == siblings.end()) throw std::logic_error("scene object missing from its parent: " + name);
    holder = std::move(*it);
    siblings.erase(it);
    parentObject = nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays)
{
    if (destroyed || newParent == parentObject) {
        if (newParent == parentObject && !destroyed) SetAsLastSibling();
        return;
    }
    // Starts at newParent itself, so parenting an object to itself is refused too. Checking before
    // the detach means the throw leaves the tree unchanged.
    for (SceneObject* p = newParent; p; p = p->parentObject)
        if (p == this) throw std::logic_error("cannot parent " + name + " under its own descendant");
    // Must be read while the old parent is still in place, since the move changes what the local
    // values are relative to.
    const glm::vec3 worldPosition = ownTransform.position();
    const glm::quat worldRotation = ownTransform.rotation();
    std::unique_ptr<SceneObject> self;
    DetachFromParent(self);
    Scene& target = newParent ? newParent->scene() : Application::Current().activeScene();
    parentObject = newParent;
    ownerScene = &target;
    if (newParent) {
        newParent->children.push_back(std::move(self));
    } else {
        target.roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        ownTransform.SetPosition(worldPosition);
        ownTransform.SetRotation(worldRotation);
    }
    RefreshActiveInTree(!newParent || newParent->activeInTree);
}

std::size_t SceneObject::GetSiblingIndex() const
{
    const auto& siblings = parentObject ? parentObject->children : ownerScene->roots;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

void SceneObject::SetSiblingIndex(std::size_t index)
{
    auto& siblings = parentObject ? parentObject->children : ownerScene->roots;
    std::size_t from = GetSiblingIndex();
    // The index is the final position, counted after removal. With A, B, C, D, moving A to 2
    // erases it, leaving B, C, D, then inserts at 2 to give B, C, A, D. An index of 9 is clamped
    // to 3, the end.
    index = std::min(index, siblings.size() - 1);
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void SceneObject::SetAsLastSibling()
{
    const auto& siblings = parentObject ? parentObject->children : ownerScene->roots;
    SetSiblingIndex(siblings.size() - 1);
}

SceneObject* SceneObject::Find(std::string_view path) const
{
    const SceneObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const SceneObject* next = nullptr;
        // Takes the first living child with the name and never backtracks: if two children are
        // called A and only the second holds B, "A/B" gives null. Empty steps are skipped, so
        // "A//B" equals "A/B" and "/" alone gives null.
        for (const auto& child : at->children)
            if (!child->destroyed && child->name == step) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

void SceneObject::SetSurviveSceneChange()
{
    SceneObject* root = this;
    while (root->parentObject) root = root->parentObject;
    if (root->survive) return;
    root->survive = true;
    Scene& persistent = Application::Current().persistentScene();
    if (&root->scene() == &persistent) return;
    std::unique_ptr<SceneObject> self;
    // Detach first: it looks the root up in the list of its old scene, which the loop below
    // replaces throughout the subtree.
    root->DetachFromParent(self);
    persistent.roots.push_back(std::move(self));
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        object->ownerScene = &persistent;
        for (auto& child : object->children) stack.push_back(child.get());
    }
}

bool SceneObject::SendMessage(std::string_view method, const std::string& argument)
{
    std::vector<Component*> own;
    for (auto& c : components) own.push_back(c.get());
    for (Component* c : own)
        if (!c->destroyed && c->ReceiveMessage(method, argument)) return true;
    PlatformLog::Write("message " + std::string(method) + " dropped: nothing on " + name + " receives it");
    return false;
}

void SceneObject::MarkTreeDestroyed()
{
    std::vector<Component*> own;
    for (auto& c : components) own.push_back(c.get());
    for (Component* c : own) {
        if (c->destroyed) continue;
        c->StopAllTasks();
        // Runs before the component or its object is marked destroyed, and before the children are
        // visited, so parents hear OnDestroy ahead of their children. A component that never awoke
        // is not told.
        if (c->awoken) CallHook(*c, &Component::OnDestroy, "OnDestroy");
        c->listeners.Clear();
        c->destroyed = true;
        c->MarkDestroyed();
    }
    destroyed = true;
    MarkDestroyed();
    std::vector<SceneObject*> kids;
    for (auto& child : children) kids.push_back(child.get());
    for (SceneObject* child : kids) child->MarkTreeDestroyed();
}

}  // namespace rt
