/*
 * Measures the combined mesh bounds of an object tree and writes them to the box collider on its
 * root. The root is moved to the origin without rotation for the measuring, its own renderer seeds
 * the corners, Widen adds the descendants, and the old pose is put back before returning.
 */
#include "module/play/mesh_tool.h"

#include <string>

#include "module/play/hunt_support.h"
#include "runtime/core/platform_log.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/mesh_renderer.h"

namespace arhunt {
namespace {

struct Corners {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

// Goes depth first through the children; the node's own renderer is left to the caller.
void Widen(const rt::SceneObject& node, Corners& corners)
{
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        const rt::SceneObject& child = *node.GetChild(i);
        if (const auto* renderer = child.GetComponent<rt::MeshRenderer>()) {
            // Taking over the first bounds keeps the origin out of the box: a lone mesh from 2 to
            // 3 would otherwise measure 0 to 3.
            const rt::Bounds bounds = renderer->bounds();
            // Zero corners mean nothing has been measured yet.
            if (corners.min == glm::vec3(0.0f) && corners.max == glm::vec3(0.0f)) corners = {bounds.min(), bounds.max()};
            corners.min = glm::min(corners.min, bounds.min());
            corners.max = glm::max(corners.max, bounds.max());
        }
        Widen(child, corners);
    }
}

}  // namespace

rt::Bounds MeshTool::SpownCollider(rt::SceneObject& target)
{
    rt::Transform& transform = target.transform();
    const glm::vec3 position = transform.position();
    const glm::quat rotation = transform.rotation();
    transform.SetPosition(glm::vec3(0.0f));
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    Corners corners;
    if (const auto* renderer = target.GetComponent<rt::MeshRenderer>()) {
        const rt::Bounds own = renderer->bounds();
        corners = {own.min(), own.max()};
    }
    Widen(target, corners);
    // Without a renderer both corners are still zero, so the collider gets a zero size.
    const rt::Bounds bounds = rt::Bounds::FromMinMax(corners.min, corners.max);
    rt::PlatformLog::Write("center>" + PointText(bounds.center));
    rt::PlatformLog::Write("size>" + PointText(bounds.size));

    auto* collider = target.GetComponent<rt::BoxCollider>();
    if (!collider) collider = target.AddComponent<rt::BoxCollider>();
    collider->center = bounds.center;
    collider->size = bounds.size;

    transform.SetPosition(position);
    transform.SetRotation(rotation);
    return bounds;
}

}  // namespace arhunt
