// The layout of a UI node in screen pixels. Its rectangle is placed in the parent's rectangle
// by anchors (fractions of the parent's size), a pivot (a fraction of its own size), the pivot's
// offset from the anchors and the size beyond the anchors' span. A node without a
// RectTransform fills its parent; a top-level node's parent is the whole screen. The node's
// transform scale (x and y) scales it and its children about its pivot; rotation is not used.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/ui/rect.h"

namespace rt {

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // The node's rectangle on screen, with its own and its parents' scale.
    Rect ScreenRect() const;
    // The rectangle's corners on screen (z = 0): bottom left, top left, top right, bottom right.
    std::array<glm::vec3, 4> GetWorldCorners() const;

    // The same for any node, with or without a RectTransform.
    static Rect ScreenRectOf(const SceneObject& node);

    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
