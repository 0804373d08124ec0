// The base of every window: a component on the window's root node, with the lifecycle hooks the
// UI manager calls and lookups of the window's elements by path. A window keeps the connections
// of its bus listeners in the component's `listeners`: closing ends them, and so does the
// window's destruction.
#pragma once

#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

class UIPanelBase : public rt::Behaviour {
public:
    // Once, when the window's copy is made.
    virtual void Init() {}
    // On every Show, also of a window already open.
    virtual void OnShow() { RegisterEventListener(); }
    virtual void OnClose() { CancelEventListener(); }
    virtual void RegisterEventListener();
    virtual void CancelEventListener() { listeners.Clear(); }
    virtual void OnUpdateLanguage() {}

    std::type_index Type() const { return typeid(*this); }
    void Close();

    // The component T of the node at `name` (a "/"-separated path under the window's root).
    template <class T>
    T* GetUI(std::string_view name) const
    {
        rt::SceneObject* node = sceneObject().Find(name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    // The first T, depth first, on the node at `name` or its active descendants.
    template <class T>
    T* GetUIInChildren(std::string_view name) const
    {
        auto found = GetUIsInChildren<T>(name);
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    std::vector<T*> GetUIsInChildren(std::string_view name) const
    {
        std::vector<T*> found;
        rt::SceneObject* node = sceneObject().Find(name);
        if (!node) return found;
        for (T* own : node->GetComponents<T>()) found.push_back(own);
        for (std::size_t i = 0; i < node->ChildCount(); ++i)
            for (T* below : node->GetChild(i)->GetComponentsInChildren<T>()) found.push_back(below);
        return found;
    }
};

// Showing and hiding single elements of a window.
struct UI {
    static void Show(rt::Component* obj)
    {
        if (obj) obj->sceneObject().SetActive(true);
    }
    static void Hide(rt::Component* obj)
    {
        if (obj) obj->sceneObject().SetActive(false);
    }
    template <class T>
    static void Show(const rt::Ref<T>& obj)
    {
        Show(obj.Get());
    }
    template <class T>
    static void Hide(const rt::Ref<T>& obj)
    {
        Hide(obj.Get());
    }
};

}  // namespace arhunt
