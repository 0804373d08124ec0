/*
 * Moves an object along its facing and ends it by speed, not by arrival, with Start deriving the
 * limit from the loaded speed, so the properties have to be loaded first.
 */
#include "module/periphery/move.h"

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/json_values.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"

namespace arhunt {

RT_REGISTER_COMPONENT(Move);

void Move::LoadProperties(const nlohmann::json& properties)
{
    rt::Behaviour::LoadProperties(properties);
    destination = rt::Vec3Property(properties, "destination", destination);
    speed = properties.value("speed", speed);
    rotateSpeed = properties.value("rotateSpeed", rotateSpeed);
    endSpeed = properties.value("endSpeed", endSpeed);
}

void Move::Start()
{
    const glm::vec3 position = sceneObject().transform().position();
    distance = glm::distance(glm::vec2(position), glm::vec2(destination));
    // Replaces any loaded endSpeed; the default speed of 0.8 gives 2.0.
    endSpeed = speed * 2.5f;
}

void Move::LateUpdate()
{
    if (!sceneObject().activeInHierarchy()) return;
    auto& transform = sceneObject().transform();
    transform.SetPosition(transform.position() + transform.forward() * (rt::Time::deltaTime() * speed));
    // A fixed step per frame, whatever the frame time: from 0.8 to the limit of 2.0 takes about
    // 480 frames.
    speed += 0.0025f;
    if (speed > endSpeed) {
        movingstatus = false;
        sceneObject().SetActive(false);
        rt::Application::Current().Destroy(&sceneObject());
    }
}

}  // namespace arhunt
