// What a pointer notification tells its receiver: the pointer, where it is and was pressed,
// and what the event system's ray found under it now and at the press.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"

namespace rt {

struct RaycastResult {
    Ref<SceneObject> object;
    bool isUI = false;
    glm::vec3 worldPosition{0.0f};  // for UI: the screen point, z = 0
    glm::vec3 worldNormal{0.0f};
    float distance = 0.0f;  // from the camera; 0 for UI

    explicit operator bool() const { return static_cast<bool>(object); }
};

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};  // screen pixels, origin at the bottom left
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    bool dragging = false;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
};

}  // namespace rt
