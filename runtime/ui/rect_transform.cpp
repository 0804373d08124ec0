/*
 * Computes where UI nodes lie on the screen from anchors, pivots and scales. A query recurses from
 * the node up to its root, then builds each layout from its parent's on the way back down. Nothing
 * is cached, so changes to a parent show in the next query, at a cost that grows with depth.
 */
#include "runtime/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/json_values.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/screen.h"

namespace rt {

RT_REGISTER_COMPONENT(RectTransform);

namespace {

// A node's layout: its rectangle in its own (unscaled) layout space, and the map from that
// space to the screen, p -> offset + scale * p.
struct Layout {
    // Kept unscaled, so children measure their anchors against the size before any scaling; scale
    // acts through the map alone.
    Rect rect;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};

    glm::vec2 ToScreen(glm::vec2 p) const { return offset + scale * p; }
};

Layout LayoutOf(const SceneObject& node)
{
    Layout parent;
    if (node.parent()) {
        parent = LayoutOf(*node.parent());
    } else {
        // A root is laid out against the whole screen, with the identity map.
        parent.rect = {{0.0f, 0.0f}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
    }
    const glm::vec2 parentSize = parent.rect.size();
    Layout own;
    glm::vec2 pivotPoint;
    if (const auto* layout = node.GetComponent<RectTransform>()) {
        const glm::vec2 size = (layout->anchorMax - layout->anchorMin) * parentSize + layout->sizeDelta;
        // The anchor point is picked between the anchors by the pivot, per axis. In an 800 x 600
        // parent, anchors and pivot of 0.5, sizeDelta (100, 50) and anchoredPosition (0, 10) put
        // the pivot at (400, 310) and the rectangle from (350, 285) to (450, 335).
        pivotPoint = parent.rect.min + glm::mix(layout->anchorMin, layout->anchorMax, layout->pivot) * parentSize +
                     layout->anchoredPosition;
        own.rect.min = pivotPoint - layout->pivot * size;
        own.rect.max = own.rect.min + size;
    } else {
        // A node without a RectTransform takes its parent's rectangle, so it passes layout
        // through, and scales about the centre.
        own.rect = parent.rect;
        pivotPoint = parent.rect.center();
    }
    // Scaling about the pivot: p -> pivot + s * (p - pivot), then the parent's map.
    const glm::vec2 s(node.transform().localScale);
    own.scale = parent.scale * s;
    // The pivot stays put. Under an identity parent, pivot x 400 and scale 2 give offset -400, so
    // x 450 lands at 500, twice as far from the pivot.
    own.offset = parent.ToScreen(pivotPoint - s * pivotPoint);
    return own;
}

}  // namespace

Rect RectTransform::ScreenRectOf(const SceneObject& node)
{
    const Layout layout = LayoutOf(node);
    const glm::vec2 a = layout.ToScreen(layout.rect.min);
    const glm::vec2 b = layout.ToScreen(layout.rect.max);
    // A negative scale swaps the corners, so they are sorted again to keep min below max.
    return {glm::min(a, b), glm::max(a, b)};
}

Rect RectTransform::ScreenRect() const { return ScreenRectOf(sceneObject()); }

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const
{
    const Rect r = ScreenRect();
    // Clockwise from the bottom left: bottom left, top left, top right, bottom right. The units
    // are screen pixels with z 0.
    return {glm::vec3(r.min.x, r.min.y, 0.0f), glm::vec3(r.min.x, r.max.y, 0.0f), glm::vec3(r.max.x, r.max.y, 0.0f),
            glm::vec3(r.max.x, r.min.y, 0.0f)};
}

void RectTransform::LoadProperties(const nlohmann::json& properties)
{
    // The present values serve as defaults, so data may give just the fields it changes.
    anchorMin = Vec2Property(properties, "anchorMin", anchorMin);
    anchorMax = Vec2Property(properties, "anchorMax", anchorMax);
    pivot = Vec2Property(properties, "pivot", pivot);
    anchoredPosition = Vec2Property(properties, "anchoredPosition", anchoredPosition);
    sizeDelta = Vec2Property(properties, "sizeDelta", sizeDelta);
}

}  // namespace rt
