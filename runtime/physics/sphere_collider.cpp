/*
 * Places a sphere from the transform at each query and solves the ray's entry point as a quadratic
 * in the distance along it. The formula takes the ray's direction as unit length.
 */
#include "runtime/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/json_values.h"
#include "runtime/core/transform.h"

namespace rt {

RT_REGISTER_COMPONENT(SphereCollider);

ColliderShape SphereCollider::WorldShape() const
{
    const Transform& t = transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    // The largest factor keeps the shape a sphere: radius 0.5 under scale (1, -3, 2) gives 1.5.
    return WorldSphere{t.TransformPoint(center), std::abs(radius) * std::max({scale.x, scale.y, scale.z})};
}

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    const auto sphere = std::get<WorldSphere>(WorldShape());
    const glm::vec3 offset = ray.origin - sphere.center;
    const float b = glm::dot(offset, ray.direction);
    const float c = glm::dot(offset, offset) - sphere.radius * sphere.radius;
    if (c < 0.0f) return false;  // the ray starts inside
    const float discriminant = b * b - c;
    // A positive b means the ray heads away from the centre; a negative discriminant means its
    // line misses.
    if (b > 0.0f || discriminant < 0.0f) return false;
    // The smaller root is the entry. Starting 5 before the centre of a unit sphere, b = -5 and c =
    // 24, so the distance is 5 - 1 = 4.
    const float distance = -b - std::sqrt(discriminant);
    if (distance > maxDistance) return false;
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = glm::normalize(hit.point - sphere.center);
    return true;
}

void SphereCollider::LoadProperties(const nlohmann::json& properties)
{
    Collider::LoadProperties(properties);
    center = Vec3Property(properties, "center", center);
    radius = properties.value("radius", radius);
}

}  // namespace rt
