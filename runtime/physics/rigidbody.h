// Marks an object (and the colliders on it and below it) as a body that moves. Contacts are
// looked for only between pairs with a body on at least one side, so colliders that stand
// still among each other (placed models) cost nothing. Bodies are moved by their transforms;
// there are no forces. Rigidbody serves 3D colliders, Rigidbody2D 2D ones.
#pragma once

#include "runtime/core/component.h"

namespace rt {

class Rigidbody : public Component {};
class Rigidbody2D : public Component {};

// The body a collider's object belongs to: on the object or its nearest parent; null if none.
template <class Body>
const Body* AttachedBody(const SceneObject& object);

}  // namespace rt
