// The physics world of an application: the active, enabled colliders, ray casts against them,
// and the contact notifications sent at each physics step (FramePhase::FixedStep). Each
// collider of a body is tested against every other collider, which suits scenes of a few
// hundred colliders and a few bodies.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "runtime/core/ref.h"
#include "runtime/math/ray.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/collider_2d.h"

namespace rt {

class Application;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Application& app);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Current();

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

    // The nearest 3D collider the ray enters within maxDistance.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) const;
    // The nearest 2D collider whose plane the ray crosses inside its shape.
    bool GetRayIntersection(const Ray& ray, RaycastHit2D& hit, float maxDistance) const;

    // One physics step's contact notifications (the main loop calls it).
    void Step();

    template <class C>
    struct Contact {
        Ref<C> a, b;
        bool trigger;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

private:
    Application& app;
    int systemId;
    std::vector<Collider*> colliders;
    std::vector<Collider2D*> colliders2D;
    std::map<PairKey, Contact<Collider>> contacts;
    std::map<PairKey, Contact<Collider2D>> contacts2D;
};

// Ray casts of the current application's physics world.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, bool hitTriggers = true);
};

class Physics2D {
public:
    static bool GetRayIntersection(const Ray& ray, RaycastHit2D& hit, float maxDistance = Physics::kInfinity);
};

}  // namespace rt
