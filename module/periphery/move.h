// Flies its object away along its own facing, faster every frame, then deactivates and destroys
// it once its speed passes endSpeed (2.5 times the starting speed). Properties:
// {"destination": [x, y, z], "speed", "rotateSpeed", "endSpeed"}.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"

namespace arhunt {

class Move : public rt::Behaviour {
public:
    static inline rt::Ref<Move> instance;  // never set

    glm::vec3 destination{0.0f};
    float speed = 0.8f;
    float rotateSpeed = 100.0f;
    float endSpeed = 1.2f;

    float distance = 0.0f;  // from the start to the destination in x and y
    bool movingstatus = true;

    void Start() override;
    void LateUpdate() override;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace arhunt
