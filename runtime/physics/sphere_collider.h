// A sphere collider: a sphere of `radius` about `center` in the object's local space; the
// radius grows with the largest of the object's world scale factors. Data: "center",
// "radius", "isTrigger".
#pragma once

#include "runtime/physics/collider.h"

namespace rt {

class SphereCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    ColliderShape WorldShape() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
