/*
 * Turns the target's position into words each frame: the signs of two products pick the side and
 * front or back, and the session result supplies the wording.
 */
#include "module/play/arrow.h"

#include "module/session/main_scene_logic.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/time.h"

namespace arhunt {

RT_REGISTER_COMPONENT(Arrow);

void Arrow::Start()
{
    // The first pointer to start wins; later ones leave the controller's choice alone.
    if (MainSceneLogic* logic = MainSceneLogic::Instance.Get(); logic && !logic->arrowTar) logic->arrowTar = this;
}

void Arrow::LateUpdate()
{
    totalTime += rt::Time::deltaTime();
    if (totalTime >= 1.0f) {
        // Counts at most one second per frame: after a 2.5 second frame, 1.5 carries over to the
        // next.
        ++second;
        totalTime -= 1.0f;
    }
    const rt::SceneObject* lookTarget = LookTarget.Get();
    if (!lookTarget) return;
    const glm::vec3 f = transform().forward();
    const glm::vec3 d = lookTarget->transform().position() - transform().position();
    const bool front = glm::dot(f, d) >= 0.0f;
    // Facing (0, 0, 1) with the target towards +x gives 1 * 1 - 0 = 1, so right; dead ahead gives
    // 0, so left.
    const bool right = f.z * d.x - f.x * d.z > 0.0f;
    const MainSceneLogic* logic = MainSceneLogic::Instance.Get();
    const RelativePosition words =
        logic && logic->resultData && logic->resultData->relativePosition ? *logic->resultData->relativePosition
                                                                           : RelativePosition{};
    relativePos = (right ? words.right : words.left).value_or("");
    direction = (right ? (front ? words.rightFront : words.rightBack) : (front ? words.leftFront : words.leftBack))
                    .value_or("");
}

}  // namespace arhunt
