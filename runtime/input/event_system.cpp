/*
 * Keeps one record per pointer id, from its first action to its release. For each action Process
 * refreshes the position and the raycast, settles hover, and then hands the record to OnPress,
 * OnMove or OnRelease. OnPress fixes the down, click and drag targets, and later moves and the
 * release go to those nodes wherever the pointer is by then.
 */
#include "runtime/input/event_system.h"

#include <exception>

#include "runtime/core/application.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/notify.h"
#include "runtime/input/input.h"
#include "runtime/events/pointer_handlers.h"
#include "runtime/physics/physics_world.h"
#include "runtime/render/camera.h"
#include "runtime/ui/ui_raycast.h"

namespace rt {
namespace {

// The node hit or its nearest parent with a receiver of the interface; null if none.
template <class Interface>
SceneObject* HandlerOf(SceneObject* node)
{
    for (; node; node = node->parent())
        if (HasReceiver<Interface>(*node)) return node;
    return nullptr;
}

template <class Interface, class Call>
void Send(const Ref<SceneObject>& target, const char* what, Call&& call)
{
    if (SceneObject* node = target.Get()) NotifyComponents<Interface>(*node, what, call);
}

}  // namespace

RaycastResult EventSystem::Raycast(glm::vec2 screenPoint) const
{
    RaycastResult result;
    // A UI hit ends the search, so colliders are tested only where no graphic was found; its
    // distance and normal keep their defaults.
    if (Graphic* graphic = RaycastUI(app, screenPoint)) {
        result.object = &graphic->sceneObject();
        result.isUI = true;
        result.worldPosition = glm::vec3(screenPoint, 0.0f);
        return result;
    }
    Camera* camera = Camera::Main();
    if (!camera) return result;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    const float reach = camera->farClipPlane - camera->nearClipPlane;
    RaycastHit hit;
    if (Physics::Raycast(ray, hit, reach)) {
        result.object = &hit.collider->sceneObject();
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.distance = hit.distance;
    }
    RaycastHit2D hit2D;
    // The 3D distance caps the 2D query: after a 3D hit at 5 it reaches only 5, so a 2D collider
    // behind that hit does not replace it.
    if (Physics2D::GetRayIntersection(ray, hit2D, result.object ? result.distance : reach)) {
        result.object = &hit2D.collider->sceneObject();
        result.worldPosition = hit2D.point;
        result.worldNormal = -ray.direction;
        result.distance = hit2D.distance;
    }
    return result;
}

void EventSystem::Process(const std::vector<PointerAction>& actions)
{
    for (const PointerAction& action : actions) {
        auto [entry, fresh] = pointers.try_emplace(action.pointerId);
        Pointer& pointer = entry->second;
        PointerEventData& data = pointer.data;
        data.pointerId = action.pointerId;
        // A new pointer starts where it is first reported, so its first delta is zero and not a
        // jump from the default position.
        if (fresh) data.position = action.position;
        data.delta = action.position - data.position;
        data.position = action.position;
        data.pointerCurrentRaycast = Raycast(action.position);
        UpdateHover(pointer, data.pointerCurrentRaycast.object);
        switch (action.kind) {
        case PointerAction::Kind::Press: OnPress(pointer); break;
        case PointerAction::Kind::Move: OnMove(pointer); break;
        case PointerAction::Kind::Release:
            OnRelease(pointer);
            // Leaving comes after the up, click and end drag calls. The erase must stay last,
            // because pointer and data refer into the entry.
            UpdateHover(pointer, nullptr);
            pointers.erase(action.pointerId);
            break;
        }
    }
}

bool EventSystem::IsPointerOverUI(int pointerId) const
{
    const auto found = pointers.find(pointerId);
    if (found == pointers.end()) return false;
    const RaycastResult& hit = found->second.data.pointerCurrentRaycast;
    return hit.isUI && hit.object;
}

void EventSystem::UpdateHover(Pointer& pointer, const Ref<SceneObject>& now)
{
    if (pointer.hovered == now) return;
    // Copied before hovered changes, so the exit can still find the old node. The nodes hit are
    // compared, not their handlers: moving between two children of one parent that handles both
    // sends it an exit and then an enter.
    const Ref<SceneObject> previous = pointer.hovered;
    pointer.hovered = now;
    Send<IPointerExitHandler>(HandlerOf<IPointerExitHandler>(previous.Get()), "OnPointerExit",
                              [&](IPointerExitHandler& h) { h.OnPointerExit(pointer.data); });
    Send<IPointerEnterHandler>(HandlerOf<IPointerEnterHandler>(now.Get()), "OnPointerEnter",
                               [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer.data); });
}

void EventSystem::OnPress(Pointer& pointer)
{
    PointerEventData& data = pointer.data;
    SceneObject* hit = data.pointerCurrentRaycast.object.Get();
    pointer.held = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    data.dragging = false;
    pointer.pressTarget = HandlerOf<IPointerDownHandler>(hit);
    pointer.clickTarget = HandlerOf<IPointerClickHandler>(hit);
    pointer.dragTarget = HandlerOf<IDragHandler>(hit);
    if (!pointer.dragTarget) pointer.dragTarget = HandlerOf<IBeginDragHandler>(hit);
    // Reached only when no node up the chain takes the down; the click node can then still receive
    // the up at the release.
    if (!pointer.pressTarget) pointer.pressTarget = pointer.clickTarget;
    // A throwing observer is logged here, so the down below still goes out.
    try {
        pressed.Invoke(data);
    } catch (...) {
        LogException("press observer", std::current_exception());
    }
    Send<IPointerDownHandler>(pointer.pressTarget, "OnPointerDown",
                              [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::OnMove(Pointer& pointer)
{
    PointerEventData& data = pointer.data;
    if (!pointer.held || !pointer.dragTarget) return;
    if (!data.dragging) {
        // With the default threshold of 10, a press at (100, 100) and a move to (106, 108) are
        // exactly 10 apart and begin the drag; (105, 108) does not. The first OnDrag follows in
        // the same call.
        if (glm::distance(data.position, data.pressPosition) < dragThreshold) return;
        data.dragging = true;
        pointer.clickTarget = nullptr;
        Send<IBeginDragHandler>(pointer.dragTarget, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    }
    Send<IDragHandler>(pointer.dragTarget, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::OnRelease(Pointer& pointer)
{
    PointerEventData& data = pointer.data;
    if (!pointer.held) return;
    // A release away from the last position moves the pointer there first.
    if (data.delta != glm::vec2(0.0f)) OnMove(pointer);
    // Cleared only after the move above, since OnMove ignores a pointer that is not held.
    pointer.held = false;
    Send<IPointerUpHandler>(pointer.pressTarget, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    SceneObject* releaseClick = HandlerOf<IPointerClickHandler>(data.pointerCurrentRaycast.object.Get());
    // Click handlers are compared, not the nodes hit, so a release over another child of the same
    // handler still clicks.
    if (pointer.clickTarget && pointer.clickTarget == releaseClick)
        Send<IPointerClickHandler>(pointer.clickTarget, "OnPointerClick",
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging)
        Send<IEndDragHandler>(pointer.dragTarget, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    // Reset after the sends, so up and end drag handlers still see that a drag was under way.
    data.dragging = false;
}

}  // namespace rt
