// Calling an interface on the components of one object: each enabled, live component that
// implements it, in attachment order. What one throws is logged and the next is called.
#pragma once

#include <exception>
#include <string>

#include "runtime/core/exceptions.h"
#include "runtime/core/scene_object.h"

namespace rt {

template <class Interface, class Call>
void NotifyComponents(const SceneObject& object, const char* notification, Call&& call)
{
    for (Component* component : object.GetComponents<Component>()) {
        auto* receiver = dynamic_cast<Interface*>(component);
        if (!receiver || component->IsDestroyed() || !component->IsEnabled()) continue;
        try {
            call(*receiver);
        } catch (...) {
            LogException(object.name + "." + notification, std::current_exception());
        }
    }
}

// Whether `object` has an enabled, live component that implements the interface.
template <class Interface>
bool HasReceiver(const SceneObject& object)
{
    for (Component* component : object.GetComponents<Component>())
        if (dynamic_cast<Interface*>(component) && !component->IsDestroyed() && component->IsEnabled()) return true;
    return false;
}

}  // namespace rt
