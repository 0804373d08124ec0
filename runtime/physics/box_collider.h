// A box collider: a box of `size` about `center`, both in the object's local space, so the
// object's world rotation and scale turn and stretch it. Data: "center", "size", "isTrigger".
#pragma once

#include "runtime/physics/collider.h"

namespace rt {

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    ColliderShape WorldShape() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
