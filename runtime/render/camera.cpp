/*
 * Finds the main camera and converts between screen pixels and world space. ScreenPointToRay and
 * WorldToScreenPoint undo each other by using the same half-height tangent and aspect, and both
 * have to agree with the projection matrix that ScenePass::DrawWorld builds.
 */
#include "runtime/render/camera.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/screen.h"

namespace rt {

RT_REGISTER_COMPONENT(Camera);

Camera* Camera::Main()
{
    Application& app = Application::Current();
    // The active scene is searched first, so its main camera wins over one in the persistent
    // scene.
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            for (Camera* camera : scene->GetRoot(i)->GetComponentsInChildren<Camera>())
                if (camera->isMain && camera->IsEnabled()) return camera;
    return nullptr;
}

float Camera::aspect() const
{
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 1.0f;
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const
{
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Maps 0..size to -1..1: on a screen 200 pixels wide, x = 150 becomes 0.5.
    const glm::vec2 ndc = screenPoint / screen * 2.0f - 1.0f;
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    // With z at 1, multiplying this by nearClipPlane gives the point on the near plane.
    const glm::vec3 local(ndc.x * halfHeight * aspect(), ndc.y * halfHeight, 1.0f);
    const Transform& t = transform();
    const glm::vec3 direction = glm::normalize(t.rotation() * local);
    // The near plane is at distance nearClipPlane along forward, further along slanted rays.
    return {t.position() + t.rotation() * (local * nearClipPlane), direction};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const
{
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Callers should look at z before using x and y: behind the camera z is negative and both come
    // out mirrored.
    const glm::vec2 ndc(local.x / (local.z * halfHeight * aspect()), local.y / (local.z * halfHeight));
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return {(ndc + 1.0f) * 0.5f * screen, local.z};
}

void Camera::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    // An absent key keeps the value the camera already has.
    fieldOfView = properties.value("fieldOfView", fieldOfView);
    nearClipPlane = properties.value("nearClipPlane", nearClipPlane);
    farClipPlane = properties.value("farClipPlane", farClipPlane);
    isMain = properties.value("main", isMain);
}

}  // namespace rt
