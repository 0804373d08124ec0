/*
 * Holds a panel at a place computed from the camera's position and axes. Enabling the panel or
 * setting a target puts it there at once; after that, LateUpdate closes part of the remaining gap
 * each frame. Both ways share the same position calculation, and both leave the panel alone when
 * there is no camera.
 */
#include "module/periphery/calculate_window.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/json_values.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"
#include "runtime/math/euler.h"
#include "runtime/render/camera.h"
#include "runtime/ui/text.h"

namespace arhunt {

RT_REGISTER_COMPONENT(CalculateWindow);

void CalculateWindow::LoadProperties(const nlohmann::json& properties)
{
    rt::Behaviour::LoadProperties(properties);
    windowOffset = rt::Vec2Property(properties, "windowOffset", windowOffset);
    // The anchor is stored as a name and needs converting, so it is read only when present;
    // otherwise the current anchor stays.
    if (auto it = properties.find("windowAnchor"); it != properties.end()) windowAnchor = rt::ReadTextAnchor(it->get<std::string>());
    windowFollowSpeed = properties.value("windowFollowSpeed", windowFollowSpeed);
    distance = properties.value("distance", distance);
    orientAngle = rt::Vec3Property(properties, "orientAngle", orientAngle);
}

rt::SceneObject* CalculateWindow::CameraObject() const
{
    if (cameraTransform) return cameraTransform.Get();
    auto* camera = rt::Camera::Main();
    return camera ? &camera->sceneObject() : nullptr;
}

glm::vec3 CalculateWindow::CalculateWindowPosition() const
{
    auto* cameraObject = CameraObject();
    // Without a camera the panel's own position is returned, so a caller that applies the result
    // moves nothing.
    if (!cameraObject) return sceneObject().transform().position();
    const auto& eye = cameraObject->transform();
    const auto* camera = cameraObject->GetComponent<rt::Camera>();
    const float fov = camera ? camera->fieldOfView : 60.0f;
    const float nearClip = camera ? camera->nearClipPlane : 0.0f;
    // With no Camera component the fallbacks 60 and 0 and the default distance 0.5 give max(0.267,
    // 0.5) = 0.5. A narrow field of view of 20 gives max(0.8, 0.5) = 0.8, pushing the panel
    // further out.
    const float ahead = std::max(16.0f / fov, nearClip + distance);
    glm::vec3 position = eye.position() + eye.forward() * ahead;
    // The anchor values must run row by row for this split: 7 gives row 2, column 1, so the panel
    // shifts down by windowOffset.y and not sideways.
    const int anchor = static_cast<int>(windowAnchor);
    const int row = anchor / 3;     // 0 upper, 1 middle, 2 lower
    const int column = anchor % 3;  // 0 left, 1 centre, 2 right
    if (row == 0) position += eye.up() * windowOffset.y;
    if (row == 2) position -= eye.up() * windowOffset.y;
    if (column == 0) position -= eye.right() * windowOffset.x;
    if (column == 2) position += eye.right() * windowOffset.x;
    return position;
}

void CalculateWindow::JumpToCamera()
{
    auto* cameraObject = CameraObject();
    if (!cameraObject) return;
    sceneObject().transform().SetPosition(CalculateWindowPosition());
    // Only the camera's rotation is copied here; LateUpdate turns orientAngle in over the
    // following frames.
    sceneObject().transform().SetRotation(cameraObject->transform().rotation());
}

void CalculateWindow::OnEnable() { JumpToCamera(); }

void CalculateWindow::SetTarget(glm::vec3 point)
{
    target = point;
    sceneObject().SetActive(true);
    // Needed for a panel that was already active, where activating it again changes nothing.
    JumpToCamera();
}

void CalculateWindow::SetTargetR(glm::vec3 angles)
{
    orientAngle = angles;
    sceneObject().SetActive(true);
    JumpToCamera();
}

void CalculateWindow::LateUpdate()
{
    auto* cameraObject = CameraObject();
    if (!cameraObject) return;
    auto& window = sceneObject().transform();
    const float step = rt::Time::deltaTime() * windowFollowSpeed;
    // At speed 3.5 a frame of 0.02 s gives a step of 0.07, so 7% of the gap is closed. The clamp
    // keeps a long frame, over about 0.29 s, from overshooting the goal.
    window.SetPosition(glm::mix(window.position(), CalculateWindowPosition(), std::clamp(step, 0.0f, 1.0f)));
    // The camera's rotation turned further by orientAngle, so the panel keeps facing the user.
    const glm::quat facing = cameraObject->transform().rotation() * rt::EulerToQuat(orientAngle);
    window.SetRotation(glm::slerp(window.rotation(), facing, std::clamp(step, 0.0f, 1.0f)));
}

}  // namespace arhunt
