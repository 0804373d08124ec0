// The play loop: after each frame's updates it ticks the round's countdown, scans for the model
// the scan frame points at (every fifth frame), reveals it, guides the user (tips, the direction
// pointer's retarget) and takes the taps on revealed models with their click animation, award
// sign and dissolve. It works on the play under way that the round flow holds; what lasts across
// plays (the configuration, the recognition window, the pointer) it reads from the controller.
#pragma once

#include "module/records/model_position.h"
#include "module/services/arg_array.h"

namespace rt {
class Camera;
class SceneObject;
struct PointerEventData;
}  // namespace rt

namespace arhunt {

class AvatarController;
class MainSceneLogic;
class RoundFlow;

class PlayLoop {
public:
    // `logic` owns this part and the round flow, and outlives both.
    PlayLoop(MainSceneLogic& logic, RoundFlow& round) : logic(logic), round(round) {}

    // One frame's work, after the frame's updates.
    void AfterFrame();
    // A tap on a placed model; `args` holds the model object. Each model counts once: its click
    // listener's connection ends here.
    void Tap(const ArgArray& args);
    // The steps of a tap.
    void AvatarClicked(AvatarController* avatar);
    void DoclickModel(AvatarController* controller);
    void Dissolve(rt::SceneObject& obj);

private:
    // Reveals each model in view that was not shown yet; whether any is in view.
    bool ScanForModels();
    void Reveal(const ModelPosition& model, rt::SceneObject* placed, const rt::Camera& camera);
    // The tip when nothing is in view, by the seconds played; the pointer's retarget after 20.
    void Guide();

    MainSceneLogic& logic;
    RoundFlow& round;
};

}  // namespace arhunt
