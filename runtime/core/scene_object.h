// Scene objects: a name, an own active flag and the derived active-in-hierarchy, a parent and
// children in sibling order, a transform, components in attachment order, and a flag to survive
// scene changes. An object owns its children and its components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/transform.h"

namespace rt {

class Scene;

class SceneObject : public Object {
public:
    SceneObject(std::string name, Scene& scene);
    ~SceneObject() override;

    std::string name;

    Transform& transform() { return ownTransform; }
    const Transform& transform() const { return ownTransform; }

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool value);

    SceneObject* parent() const { return parentObject; }
    Scene& scene() const { return *ownerScene; }
    // Moves the object under `newParent` (null: the top level of the active scene), appended as
    // the last sibling. With worldPositionStays the world position and rotation are kept.
    void SetParent(SceneObject* newParent, bool worldPositionStays = false);

    std::size_t ChildCount() const { return children.size(); }
    SceneObject* GetChild(std::size_t index) const { return children.at(index).get(); }
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by a "/"-separated path of child names ("Layer0/UI_TitleWindow"); null if none.
    SceneObject* Find(std::string_view path) const;

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroyed()) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroyed()) found.push_back(typed);
        return found;
    }
    // This object's and its descendants' components of type T, depth first, in sibling order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }
    template <class T>
    T* AddComponent()
    {
        auto component = std::make_unique<T>();
        T* typed = component.get();
        Attach(std::move(component), HookMaskOf<T>());
        return typed;
    }
    Component* AddComponent(std::unique_ptr<Component> component, std::uint8_t hookMask);
    std::size_t ComponentCount() const { return components.size(); }

    bool surviveSceneChange() const { return survive; }
    // Marks a top-level object (or the root of this object) to survive scene changes.
    void SetSurviveSceneChange();

    // Calls the method registered under `method` on the first component that has it; logs and
    // drops a message nobody registered.
    bool SendMessage(std::string_view method, const std::string& argument = {});

private:
    friend class Scene;
    friend class Application;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !activeInTree) return;
        for (T* c : GetComponents<T>()) found.push_back(c);
        for (const auto& child : children) child->CollectInChildren<T>(found, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component, std::uint8_t hookMask);
    void RefreshActiveInTree(bool parentActive);
    void AwakeComponents();
    void DetachFromParent(std::unique_ptr<SceneObject>& holder);
    void MarkTreeDestroyed();

    Transform ownTransform;
    Scene* ownerScene;
    SceneObject* parentObject = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool active = true;
    bool activeInTree = false;  // set when the object is placed in a scene
    bool survive = false;
    bool destroyed = false;
    bool building = false;  // being built from data: hooks wait until the whole tree exists
};

template <class T>
T* Component::GetComponent() const
{
    return owner->GetComponent<T>();
}

}  // namespace rt
