/*
 * Builds the rectangle from the transform at each query instead of storing it, so a moved, turned
 * or rescaled object is tested where it stands now.
 */
#include "runtime/physics/box_collider_2d.h"

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/json_values.h"
#include "runtime/core/transform.h"

namespace rt {

RT_REGISTER_COMPONENT(BoxCollider2D);

Collider2DShape BoxCollider2D::WorldShape() const
{
    return MakeWorldBox2D(transform().LocalToWorld(), offset, size);
}

bool BoxCollider2D::OverlapPoint(glm::vec2 point) const
{
    return Contains(std::get<WorldBox2D>(WorldShape()), point);
}

void BoxCollider2D::LoadProperties(const nlohmann::json& properties)
{
    Collider2D::LoadProperties(properties);
    // A missing key leaves the current size in place.
    size = Vec2Property(properties, "size", size);
}

}  // namespace rt
