// A perspective camera: it looks along its object's forward axis (z) with a vertical field of
// view in degrees, between the near and far planes; its aspect is the screen's. The camera
// marked main (data key "main") is the one the pointer looks through.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/math/ray.h"

namespace rt {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    bool isMain = false;

    // The first active, enabled camera marked main in the application's scenes, or null.
    static Camera* Main();

    float aspect() const;
    // The ray from the near plane through a screen point (pixels, origin at the bottom left).
    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    // x and y in screen pixels; z the distance in front of the camera along its forward axis.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

    // Reads "fieldOfView", "nearClipPlane", "farClipPlane", "main" and "enabled".
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
