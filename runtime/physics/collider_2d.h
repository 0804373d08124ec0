// The base of 2D colliders: a shape in the world's xy plane, at the z of its object. Overlaps
// among 2D colliders are reported like those of 3D colliders; a ray from the camera hits a 2D
// collider where it crosses the collider's plane inside the shape.
#pragma once

#include <cstdint>
#include <variant>

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/math/ray.h"
#include "runtime/physics/shapes.h"

namespace rt {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

using Collider2DShape = std::variant<WorldBox2D, WorldCircle>;

class Collider2D : public Behaviour {
public:
    Collider2D();

    bool isTrigger = false;
    glm::vec2 offset{0.0f};

    std::uint64_t serial() const { return serialNumber; }

    virtual Collider2DShape WorldShape() const = 0;
    virtual bool OverlapPoint(glm::vec2 point) const = 0;
    // Where the ray crosses the plane z = the object's world z, if that is inside the shape
    // (the hit's point and distance; the caller names the collider).
    bool GetRayIntersection(const Ray& ray, float maxDistance, RaycastHit2D& hit) const;

    void OnEnable() override;
    void OnDisable() override;
    // Reads "offset", "isTrigger" and "enabled".
    void LoadProperties(const nlohmann::json& properties) override;

private:
    std::uint64_t serialNumber;
};

}  // namespace rt
