// The base of UI elements that are drawn (text, image): a colour with alpha, and whether the
// element receives the pointer (raycastTarget). Its rectangle is its node's layout.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/ui/rect.h"

namespace rt {

class Graphic : public Behaviour {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;

    Rect ScreenRect() const;

    // Reads "color", "raycastTarget" and "enabled".
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
