/*
 * Finds the body that a collider's object belongs to by climbing the scene tree, starting at the
 * object itself so that its own body wins over a parent's.
 */
#include "runtime/physics/rigidbody.h"

#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"

namespace rt {

RT_REGISTER_COMPONENT(Rigidbody);
RT_REGISTER_COMPONENT(Rigidbody2D);

template <class Body>
const Body* AttachedBody(const SceneObject& object)
{
    for (const SceneObject* node = &object; node; node = node->parent())
        if (const Body* body = node->GetComponent<Body>()) return body;
    return nullptr;
}

// The template body is visible only here, so other sources link against these instances.
template const Rigidbody* AttachedBody<Rigidbody>(const SceneObject&);
template const Rigidbody2D* AttachedBody<Rigidbody2D>(const SceneObject&);

}  // namespace rt
