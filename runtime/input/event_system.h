// The event system: turns each pointer action into notifications of the components under the
// pointer. What is under a point is the topmost UI element that receives the pointer (see
// RaycastUI); where there is none, the nearest collider (3D, or 2D where the ray crosses its
// plane) on the ray from the main camera through the point. The notifications go to handler
// components (pointer_handlers.h) on the node hit or its nearest parent that has one:
//   - enter and exit as the node under a pointer changes (a released pointer leaves);
//   - down at a press, up at the release to the node that took the down;
//   - click at a release over the same click handler that was under the press;
//   - begin drag, drag and end drag once a pressed pointer has moved dragThreshold pixels;
//     a drag that begins cancels the click.
#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/delegate.h"
#include "runtime/events/pointer_event_data.h"

namespace rt {

class Application;
struct PointerAction;

class EventSystem {
public:
    explicit EventSystem(Application& app) : app(app) {}

    float dragThreshold = 10.0f;

    // Told of every press with what it hit (the host's trace of taps).
    Delegate<const PointerEventData&> pressed;

    // What the pointer would hit at a screen point now.
    RaycastResult Raycast(glm::vec2 screenPoint) const;
    // Whether pointer `pointerId` (0: the mouse or the first touch) was over a UI element at its
    // last report.
    bool IsPointerOverUI(int pointerId = 0) const;

    void Process(const std::vector<PointerAction>& actions);

private:
    struct Pointer {
        PointerEventData data;
        bool held = false;
        Ref<SceneObject> hovered;
        Ref<SceneObject> pressTarget;
        Ref<SceneObject> clickTarget;
        Ref<SceneObject> dragTarget;
    };

    void UpdateHover(Pointer& pointer, const Ref<SceneObject>& now);
    void OnPress(Pointer& pointer);
    void OnMove(Pointer& pointer);
    void OnRelease(Pointer& pointer);

    Application& app;
    std::map<int, Pointer> pointers;
};

}  // namespace rt
