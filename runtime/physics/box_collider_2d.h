// A 2D box collider: a rectangle of `size` about `offset` in the object's local xy plane.
// Data: "offset", "size", "isTrigger".
#pragma once

#include "runtime/physics/collider_2d.h"

namespace rt {

class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1.0f};

    Collider2DShape WorldShape() const override;
    bool OverlapPoint(glm::vec2 point) const override;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
