/*
 * Moves a door object along its own forward axis and ends by raising a command. Both components
 * count updates rather than seconds, with limits scaled by the target frame rate, and share
 * FaceCamera for the turn and End for the finish. The turn comes before the move, because the step
 * follows the axis the turn has just set.
 */
#include "module/play/door.h"

#include <glm/gtc/quaternion.hpp>

#include "module/frame/commands.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"
#include "runtime/render/camera.h"

namespace arhunt {
namespace {

void FaceCamera(rt::Transform& transform)
{
    const rt::Camera* camera = rt::Camera::Main();
    if (!camera) return;
    const glm::vec3 towards = camera->transform().position() - transform.position();
    // A camera at the door's own position gives no direction; normalizing that zero vector would
    // put NaN into the rotation.
    if (glm::dot(towards, towards) < 1e-12f) return;
    transform.SetRotation(glm::quatLookAtLH(glm::normalize(towards), glm::vec3(0, 1, 0)));
}

void End(rt::Component& door, ICommand&& command)
{
    door.sceneObject().SetActive(false);
    rt::Application::Current().Destroy(&door.sceneObject());
    command.Excute();
}

}  // namespace

RT_REGISTER_COMPONENT(Door);
RT_REGISTER_COMPONENT(DoorOut);

void Door::Start()
{
    scale = 1.01f;
    transform().localScale = glm::vec3(scale);
}

void Door::Update()
{
    ++frames;
    if (frames <= 2) return;
    rt::Transform& own = transform();
    FaceCamera(own);
    own.localScale = glm::vec3(1.0f);
    const int rate = rt::Time::targetFrameRate();
    // At a rate of 60 the motion starts with update 181 and the door ends at update 361.
    if (frames > 3 * rate) {
        own.SetPosition(own.position() + own.forward() * (rt::Time::deltaTime() * speed));
        speed += 0.005f;
    }
    if (frames > 6 * rate) End(*this, EnterDoorCommand());
}

void DoorOut::Update()
{
    ++frames;
    if (frames <= 2) return;
    rt::Transform& own = transform();
    FaceCamera(own);
    const int rate = rt::Time::targetFrameRate();
    // At a rate of 60 updates 3 to 59 move the door, and update 241 ends it.
    if (frames < rate) {
        own.SetPosition(own.position() - own.forward() * (rt::Time::deltaTime() * speed));
        speed += 0.13f;
    }
    if (frames > 4 * rate) End(*this, OutDoorCommand());
}

}  // namespace arhunt
