// The base of 3D colliders: a shape on a scene object that ray casts hit and that reports
// overlaps with other colliders at each physics step, as a trigger (isTrigger on either side)
// or as a collision. Only active, enabled colliders take part.
#pragma once

#include <cstdint>
#include <variant>

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/math/ray.h"
#include "runtime/physics/shapes.h"

namespace rt {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

using ColliderShape = std::variant<WorldBox, WorldSphere>;

class Collider : public Behaviour {
public:
    Collider();

    bool isTrigger = false;

    // Tells colliders apart for as long as the program runs (addresses are reused).
    std::uint64_t serial() const { return serialNumber; }

    virtual ColliderShape WorldShape() const = 0;
    // The ray's entry into the shape within maxDistance (the hit's point, normal and distance;
    // the caller names the collider); a ray starting inside does not hit.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    // Reads "isTrigger" and "enabled".
    void LoadProperties(const nlohmann::json& properties) override;

private:
    std::uint64_t serialNumber;
};

// The serial number of a new 3D or 2D collider.
std::uint64_t NextColliderSerial();

}  // namespace rt
