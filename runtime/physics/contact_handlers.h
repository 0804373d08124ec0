// Overlap notifications of the physics step, received by the components that implement these
// interfaces on the objects of both colliders. A pair of colliders touches when their shapes
// overlap and at least one of them belongs to a body (Rigidbody, Rigidbody2D); it is a trigger
// contact when either is a trigger, a collision otherwise. Each step
// sends Exit for the pairs that stopped touching (also when one was disabled or deactivated),
// then Enter for new pairs and Stay for the others. A pair whose collider was destroyed ends
// silently, as there is no other side left to name. Colliders of one object or one body do not
// touch.
#pragma once

#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"

namespace rt {

class Collider;
class Collider2D;

// A collision as seen from one side: the other collider and its object.
struct Collision {
    Ref<Collider> collider;
    Ref<SceneObject> gameObject;
};

struct Collision2D {
    Ref<Collider2D> collider;
    Ref<SceneObject> gameObject;
};

class ICollisionHandler {
public:
    virtual ~ICollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
};

class ICollision2DHandler {
public:
    virtual ~ICollision2DHandler() = default;
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
};

class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
};

class ITrigger2DHandler {
public:
    virtual ~ITrigger2DHandler() = default;
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
};

}  // namespace rt
