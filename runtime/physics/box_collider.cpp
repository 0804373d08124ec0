/*
 * Loads a box given by center and size in its object's local space, gives its world shape and
 * tests rays against it.
 */
#include "runtime/physics/box_collider.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/json_values.h"
#include "runtime/core/transform.h"

namespace rt {

RT_REGISTER_COMPONENT(BoxCollider);

ColliderShape BoxCollider::WorldShape() const { return MakeWorldBox(transform().LocalToWorld(), center, size); }

// Slabs in the object's local space: the ray's parameter is the same there as in the world, so
// the distance needs no conversion, and scale and rotation are exact.
bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const
{
    const glm::mat4 toWorld = transform().LocalToWorld();
    const glm::mat4 toLocal = glm::inverse(toWorld);
    const glm::vec3 origin(toLocal * glm::vec4(ray.origin, 1.0f));
    // The zero w keeps translation out. The direction must not be normalized: at scale 2 a unit
    // direction becomes 0.5, so a face 1 away locally is met at 1 / 0.5 = 2, the world distance.
    const glm::vec3 direction(toLocal * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 low = center - glm::abs(size) * 0.5f;
    const glm::vec3 high = center + glm::abs(size) * 0.5f;
    float entry = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces never crosses them, so it misses unless it starts
        // between them; this also avoids dividing by almost zero.
        if (std::abs(direction[axis]) < 1e-12f) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return false;
            continue;
        }
        float t0 = (low[axis] - origin[axis]) / direction[axis];
        float t1 = (high[axis] - origin[axis]) / direction[axis];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > entry) {
            entry = t0;
            entryAxis = axis;
        }
        exit = std::min(exit, t1);
        if (entry > exit) return false;
    }
    // A negative entry means that the ray starts inside the box or the box lies behind it; neither
    // counts as a hit.
    if (entryAxis < 0 || entry < 0.0f || entry > maxDistance) return false;
    glm::vec3 localNormal(0.0f);
    localNormal[entryAxis] = direction[entryAxis] > 0.0f ? -1.0f : 1.0f;
    hit.distance = entry;
    hit.point = ray.GetPoint(entry);
    // Normals transform by the inverse transpose, which keeps them perpendicular to the face under
    // uneven scale; toLocal is already the inverse.
    hit.normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
    return true;
}

void BoxCollider::LoadProperties(const nlohmann::json& properties)
{
    Collider::LoadProperties(properties);
    center = Vec3Property(properties, "center", center);
    size = Vec3Property(properties, "size", size);
}

}  // namespace rt
