/*
 * Lists a 2D collider in the current physics world while it is enabled, and turns a 3D ray into a
 * point test in the collider's plane, which the derived shape answers through OverlapPoint.
 */
#include "runtime/physics/collider_2d.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/core/json_values.h"
#include "runtime/core/scene_object.h"
#include "runtime/physics/collider.h"
#include "runtime/physics/physics_world.h"

namespace rt {

Collider2D::Collider2D() : serialNumber(NextColliderSerial()) {}

bool Collider2D::GetRayIntersection(const Ray& ray, float maxDistance, RaycastHit2D& hit) const
{
    const float planeZ = transform().position().z;
    // A ray parallel to the plane has no single crossing, and the division below would blow up.
    if (std::abs(ray.direction.z) < 1e-8f) return false;
    // From z = -10 with direction z 0.5, a plane at 0 is reached at distance 20; a negative result
    // lies behind the origin.
    const float distance = (planeZ - ray.origin.z) / ray.direction.z;
    if (distance < 0.0f || distance > maxDistance) return false;
    const glm::vec3 point = ray.GetPoint(distance);
    if (!OverlapPoint(glm::vec2(point))) return false;
    hit.point = point;
    hit.distance = distance;
    return true;
}

void Collider2D::OnEnable() { PhysicsWorld::Current().Add(*this); }

void Collider2D::OnDisable() { PhysicsWorld::Current().Remove(*this); }

void Collider2D::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    offset = Vec2Property(properties, "offset", offset);
    isTrigger = properties.value("isTrigger", isTrigger);
}

}  // namespace rt
