/*
 * Runs a click cycle on a viewer model and, separately, spins objects at a steady rate. Init binds
 * the animator and the record, PlayClick starts the clip and stores the callback, and Update waits
 * for the clip to end before reporting. The last two are linked by state: 3 while a click is in
 * progress, 0 when a new one may start.
 */
#include "module/periphery/object_controller.h"

#include <nlohmann/json.hpp>

#include "module/frame/logger.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/json_values.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"
#include "runtime/math/euler.h"

namespace arhunt {

RT_REGISTER_COMPONENT(ObjectController);
RT_REGISTER_COMPONENT(Rotator);

void ObjectController::Init(const ModelPosition& modelPosition, bool floating)
{
    if (auto* child = sceneObject().Find("ModelObject")) {
        animation = child->GetComponent<rt::Animator>();
        if (!animation) animation = child->AddComponent<rt::Animator>();
    }
    model = modelPosition;
    ani = floating ? ANI_FLOATING : ANI_NONE;
}

void ObjectController::Start()
{
    oldPos = sceneObject().transform().position();
    const std::string& name = sceneObject().name;
    // By name, these models float even if an earlier Init chose otherwise.
    if (name.starts_with("kqmammon") || name.starts_with("kqrabit")) ani = ANI_FLOATING;
}

bool ObjectController::PlayClick(const std::function<void()>&, std::function<void(const ModelPosition&)> callback)
{
    if (state > 2 || !animation) return false;
    modelEvent = std::move(callback);
    animation->Play("click");
    state = 3;
    return true;
}

void ObjectController::Update()
{
    if (state != 3 || !animation || animation->isPlaying()) return;
    ++frames;
    // With a target of 60 frames a second, 60 * 5 / 10 = 30, so the report comes on the 31st
    // counted frame; the floor of 5 covers low targets.
    if (frames < 5 || frames <= rt::Time::targetFrameRate() * 5 / 10) return;
    state = 0;
    if (modelEvent && model.patternEntity && model.patternEntity->name == "kqred") modelEvent(model);
}

void ObjectController::RotationFace(float) { Logger::Log("RotationFace-RotationFace:"); }

void ObjectController::DoPlayAni()
{
    radian += perRadian;
    glm::vec3 position = oldPos;
    // Offsets from the stored oldPos, not the current position, so the bobbing can't drift.
    position.y += std::cos(radian) * radius;
    sceneObject().transform().SetPosition(position);
}

rt::Task<> ObjectController::SmoothlyRotateCamera(float angley)
{
    auto& transform = sceneObject().transform();
    const glm::quat from = transform.rotation();
    const glm::vec3 angles = rt::QuatToEuler(from);
    const glm::quat to = rt::EulerToQuat({angles.x, angley, angles.z});
    constexpr float kSeconds = 3.3f;
    for (float elapsed = 0.0f; elapsed < kSeconds; elapsed += rt::Time::deltaTime()) {
        transform.SetRotation(glm::slerp(from, to, elapsed / kSeconds));
        co_await rt::NextFrame{};
    }
    // The loop ends at or past 3.3 seconds without applying that last step, so the exact end is
    // set here.
    transform.SetRotation(to);
}

void Rotator::LoadProperties(const nlohmann::json& properties)
{
    rt::Behaviour::LoadProperties(properties);
    speed = rt::Vec3Property(properties, "speed", speed);
}

void Rotator::Start() { Logger::Log("Removing all anchors "); }

void Rotator::Update()
{
    auto& transform = sceneObject().transform();
    // Multiplying on the left turns about the world's axes; on the right it would be the object's
    // own.
    transform.SetRotation(rt::EulerToQuat(speed * rt::Time::deltaTime()) * transform.rotation());
}

}  // namespace arhunt
