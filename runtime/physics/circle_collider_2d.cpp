/*
 * Derives the world circle from the transform at each query, so moving or rescaling the object
 * needs no update call.
 */
#include "runtime/physics/circle_collider_2d.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/transform.h"

namespace rt {

RT_REGISTER_COMPONENT(CircleCollider2D);

Collider2DShape CircleCollider2D::WorldShape() const
{
    const Transform& t = transform();
    const glm::vec3 scale = glm::abs(t.lossyScale());
    // Absolute values keep the radius from going negative on mirrored objects: radius 0.5 under
    // scale (-2, 1) gives 0.5 * 2 = 1.
    return WorldCircle{glm::vec2(t.TransformPoint(glm::vec3(offset, 0.0f))), std::abs(radius) * std::max(scale.x, scale.y)};
}

bool CircleCollider2D::OverlapPoint(glm::vec2 point) const
{
    return Contains(std::get<WorldCircle>(WorldShape()), point);
}

void CircleCollider2D::LoadProperties(const nlohmann::json& properties)
{
    Collider2D::LoadProperties(properties);
    radius = properties.value("radius", radius);
}

}  // namespace rt
