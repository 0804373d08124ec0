// A 2D circle collider: a circle of `radius` about `offset` in the object's local xy plane;
// the radius grows with the larger of the object's x and y world scale. Data: "offset",
// "radius", "isTrigger".
#pragma once

#include "runtime/physics/collider_2d.h"

namespace rt {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    Collider2DShape WorldShape() const override;
    bool OverlapPoint(glm::vec2 point) const override;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
