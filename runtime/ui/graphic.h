// The base of UI elements that are drawn (text, image): a colour with alpha, whether the
// element receives the pointer (raycastTarget), and a material that draws it instead of the
// plain UI drawing (none by default; docs/render.md names the shaders). Its rectangle is its
// node's layout.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/ui/rect.h"

namespace rt {

class Canvas;
class Material;

class Graphic : public Behaviour {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    Rect ScreenRect() const;
    // The nearest enabled canvas on its object or above; null outside every canvas.
    Canvas* canvas() const;

    // Reads "color", "raycastTarget" and "enabled".
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
