// A world-space panel that floats in front of the camera: it keeps `distance` (at least
// 16 / the camera's vertical field of view) ahead of it, shifted by the anchor and offset,
// and follows the camera's moves and turns smoothly. Properties: {"windowOffset": [x, y],
// "windowAnchor": a TextAnchor name ("LowerCenter"), "windowFollowSpeed", "distance",
// "orientAngle": [x, y, z] Euler degrees}.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/transform.h"
#include "runtime/ui/text.h"

namespace arhunt {

class CalculateWindow : public rt::Behaviour {
public:
    glm::vec2 windowOffset{0.2f, 0.2f};
    rt::TextAnchor windowAnchor = rt::TextAnchor::LowerCenter;
    rt::Ref<rt::SceneObject> cameraTransform;  // the main camera's object when unset
    float windowFollowSpeed = 3.5f;
    float distance = 0.5f;
    glm::vec3 orientAngle{0.0f};
    glm::vec3 target{0.0f};

    void OnEnable() override;
    void LateUpdate() override;
    void LoadProperties(const nlohmann::json& properties) override;

    void SetTarget(glm::vec3 point);
    void SetTargetR(glm::vec3 angles);
    // Where the panel belongs now.
    glm::vec3 CalculateWindowPosition() const;

private:
    rt::SceneObject* CameraObject() const;
    void JumpToCamera();
};

}  // namespace arhunt
