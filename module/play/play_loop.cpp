// The play loop (PlayLoop) and the controller's operations that forward to it.
#include <cmath>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "module/frame/logger.h"
#include "module/play/arrow.h"
#include "module/play/avatar_controller.h"
#include "module/play/hunt_support.h"
#include "module/play/play_loop.h"
#include "module/play/round_flow.h"
#include "module/play/scan_reach.h"
#include "module/services/audio_manager.h"
#include "module/services/res_manager.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/event_catalogue.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"
#include "runtime/input/input.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/ui/tween.h"

namespace arhunt {
namespace {

// Throws when no configuration has been loaded; AfterFrame catches and logs it when the call comes
// from Guide.
const EventConfig& Configuration(const MainSceneLogic& logic)
{
    if (!logic.resultData) throw std::runtime_error("no event configuration");
    return *logic.resultData;
}

// The index counts from 0, while the error message counts from 1.
const TipPanel& GuideEntry(const MainSceneLogic& logic, std::size_t index)
{
    const EventConfig& config = Configuration(logic);
    if (!config.guideTip || config.guideTip->size() <= index)
        throw std::runtime_error("the configuration has no guide tip " + std::to_string(index + 1));
    return (*config.guideTip)[index];
}

// A model without a pattern yields one shared empty record, so callers can read its optional
// fields without a null check. Being static, it outlives the returned reference.
const PatternEntity& Pattern(const ModelPosition& model)
{
    static const PatternEntity none;
    return model.patternEntity ? *model.patternEntity : none;
}

// Whether `num` is one of the ";"-separated entries of `joined` (a part of a longer number is not).
bool Listed(std::string_view joined, int num)
{
    // Compares whole entries: in ";7;12" the numbers 7 and 12 are found but 1 is not, and the
    // empty entry before the first ";" matches no number.
    const std::string wanted = std::to_string(num);
    while (true) {
        const std::size_t end = joined.find(';');
        if (joined.substr(0, end) == wanted) return true;
        if (end == std::string_view::npos) return false;
        joined.remove_prefix(end + 1);
    }
}

}  // namespace

// This operation and the four below hold no logic of their own; they keep the controller's
// interface while PlayLoop does the work.
void MainSceneLogic::LateUpdate() { playLoop.AfterFrame(); }

void MainSceneLogic::ObjInteracted(const rt::PointerEventData&, const ArgArray& args) { playLoop.Tap(args); }

void MainSceneLogic::AvatarClicked(AvatarController* avatarCntroller) { playLoop.AvatarClicked(avatarCntroller); }

void MainSceneLogic::DoclickModel(AvatarController* controller) { playLoop.DoclickModel(controller); }

void MainSceneLogic::ObjHideEffect(rt::SceneObject& obj) { playLoop.Dissolve(obj); }

// Advances the round's clock, then on every fifth frame of a shown round scans for models and
// falls back to a hint. The clock stands still while the round is paused.
void PlayLoop::AfterFrame()
{
    PlayState& play = round.Play();
    if (play.showed && !play.pause) {
        play.totalTime += rt::Time::deltaTime();
        // The remainder is carried over instead of being reset: 0.9 plus a frame of 0.2 gives 1.1,
        // one second is counted and 0.1 stays. A long frame still counts one second, and the
        // following frames catch up.
        if (play.totalTime >= 1.0f) {
            round.SetCurrentSecond(play.currentSecond - 1);
            ++play.clickdelay;
            play.totalTime -= 1.0f;
        }
        // Seconds elapsed in the round: with a limit of 60 and 48 left this is 12. Guide and the
        // reported data use this value.
        play.second = logic.maxCountDown - play.currentSecond;
    }
    if (rt::Time::frameCount() % 5 == 0 && play.showed) {
        if (play.getedModelList.empty() || play.pause) return;
        try {
            // The hint waits for four counted seconds without a handled tap, since DoclickModel
            // sets clickdelay back to 0. A model in view holds it back as well.
            if (!ScanForModels() && play.clickdelay >= 4) Guide();
        } catch (const std::exception& error) {
            Logger::Log(std::string("created") + error.what());
        }
    }
    if (rt::Input::GetMouseButtonDown(0)) {
        Logger::Log("augmentTotal:" + std::to_string(logic.augmentTotal));
        Logger::Log("augmentAdded:" + std::to_string(logic.augmentAdded));
    }
}

// Tests the loaded models against two points on the ray through the recognition point (cx, cy),
// reveals those reached for the first time, and returns whether one was in reach. A missing camera
// or a failed reveal throws to AfterFrame.
bool PlayLoop::ScanForModels()
{
    const rt::Camera* camera = rt::Camera::Main();
    if (!camera) throw std::runtime_error("the scene has no main camera");
    const glm::vec3 cameraPosition = camera->transform().position();
    const rt::Ray ray = camera->ScreenPointToRay({logic.cx, logic.cy});
    // -1 stands for no model in reach. With several in reach the last one in list order remains,
    // as the loop goes on after a hit.
    round.Play().currentModelNum = -1;
    bool inView = false;
    for (const ModelPosition& listed : round.Play().getedModelList) {
        // Listed models that have not arrived, or were dropped by the placement, have no entry
        // here and are passed over.
        const auto loaded = round.Play().m_ModelTemplateDictionary.find(listed.locationNum);
        if (loaded == round.Play().m_ModelTemplateDictionary.end()) continue;
        const ModelPosition& model = loaded->second;
        const PatternEntity& pattern = Pattern(model);
        // The two distances along the ray come from the model's own pattern, so reach can differ
        // from model to model.
        const glm::vec3 nearProbe = ray.GetPoint(static_cast<float>(pattern.start));
        const glm::vec3 farProbe = ray.GetPoint(static_cast<float>(pattern.end));
        if (!ProbesReach(nearProbe, farProbe, model.position, logic.scanDistanceStart, logic.scanDistanceEnd)) continue;
        // Set for models already revealed too, so looking at one keeps the guide quiet.
        inView = true;
        rt::SceneObject* placed = round.Play().PlacedAt(model.locationNum);
        if (placed) {
            const auto boxes = placed->GetComponentsInChildren<rt::BoxCollider>(true);
            // The remark is repeated when the camera is at least 0.2 away and also farther than
            // the diagonal of the model's first box. For a box of 1.25 x 1.15 x 1.25 the diagonal
            // is about 2.11. An inactive model, such as one that has dissolved, gets no tip.
            const float distance = glm::distance(cameraPosition, placed->transform().position());
            if (!boxes.empty() && distance >= 0.2f && distance >= glm::length(boxes.front()->size) && round.Play().clickdelay >= 4 &&
                placed->activeSelf())
                EventManager::EventTrigger(events::SetTip, pattern.remark.value_or(""));
        }
        round.Play().currentModelNum = model.locationNum;
        if (round.Play().m_InstantiatedNameDictionary.contains(model.locationNum)) continue;
        // The entry marks the model as revealed: later scans skip the reveal, and Guide no longer
        // points to it.
        round.Play().m_InstantiatedNameDictionary[model.locationNum] = pattern.name.value_or("");
        try {
            Reveal(model, placed, *camera);
        } catch (...) {
            // The next scan tries again.
            round.Play().m_InstantiatedNameDictionary.erase(model.locationNum);
            // AfterFrame logs the error; the rest of the list waits for the next scan.
            throw;
        }
    }
    return inView;
}

// Shows a placed model, hides its marker, turns it to the user, and reports and sounds the find.
// The check for a missing object comes before the first change, so a failed call leaves nothing
// half shown.
void PlayLoop::Reveal(const ModelPosition& model, rt::SceneObject* placed, const rt::Camera& camera)
{
    if (!placed) throw std::runtime_error("the model " + std::to_string(model.locationNum) + " is not placed");
    const PatternEntity& pattern = Pattern(model);
    placed->SetActive(true);
    if (const auto marker = round.Play().mTri_Instantiated.find(model.locationNum); marker != round.Play().mTri_Instantiated.end())
        if (rt::SceneObject* markerObject = marker->second.Get()) markerObject->SetActive(false);
    // Clearing the list of guided numbers lets Guide point again to models it has already pointed
    // to but that are still unrevealed.
    round.Play().checkTargetNum.clear();
    EventManager::EventTrigger(events::SetTip, pattern.remark.value_or(""));
    // Facing the user: the camera's yaw turned half round, without pitch or roll.
    const glm::vec3 forward = camera.transform().forward();
    // A camera looking along +z has yaw 0 and the model is turned by 180 degrees; one looking
    // along +x has yaw 90 and the model gets 270.
    const float yaw = std::atan2(forward.x, forward.z);
    placed->transform().SetRotation(glm::angleAxis(yaw + glm::pi<float>(), glm::vec3(0, 1, 0)));
    logic.GetData("click_show_model", pattern.name.value_or(""), std::to_string(round.Play().second), EventId());
    // Without an audio manager the model is shown all the same, silently.
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        // The model's own clip comes first; the common hit sound stands in when it has none.
        AudioManager::Clip clip = model.audioClip;
        if (!clip) clip = ResManager::LoadAsset<rt::AudioClip>("Audio/hit");
        if (clip) audio->PlayOnShot(clip, camera.transform().position(), 1.0f, true);
    }
    logic.modelEvents.Invoke("revealed", model.locationNum, pattern.name.value_or(""));
}

// Gives a hint for the time elapsed: a fixed tip during the first 20 seconds, afterwards the
// direction tip, with the arrow aimed at a loaded model that is still unrevealed.
void PlayLoop::Guide()
{
    const char* const keys[] = {"tip_recog1", "tip_recog2", "tip_recog3"};
    if (round.Play().second < 20) {
        // At 12 seconds the entry is 1, the second guide tip with the key "tip_recog2"; from 15 to
        // 19 it is the third.
        const std::size_t entry = round.Play().second < 10 ? 0 : (round.Play().second < 15 ? 1 : 2);
        EventManager::EventTrigger(events::SetTipText, GuideEntry(logic, entry), std::string(keys[entry]), events::Texts{});
        return;
    }
    Arrow* pointer = logic.arrowTar.Get();
    if (pointer && pointer->second >= 11 && !round.Play().getedModelList.empty()) {
        // Takes the first loaded, unrevealed model not yet in checkTargetNum, one per call. When
        // none is left the arrow keeps its target.
        for (const ModelPosition& listed : round.Play().getedModelList) {
            const int num = listed.locationNum;
            if (!round.Play().m_ModelTemplateDictionary.contains(num) || round.Play().m_InstantiatedNameDictionary.contains(num)) continue;
            if (Listed(round.Play().checkTargetNum, num)) continue;
            rt::SceneObject* object = round.Play().PlacedAt(num);
            round.Play().target = object;
            pointer->SetTarget(object);
            pointer->SetTargetName(num);
            // Each number is added with a leading ";", giving ";7" and then ";7;12", the form
            // Listed reads.
            round.Play().checkTargetNum += ";" + std::to_string(num);
            break;
        }
    }
    const EventConfig& config = Configuration(logic);
    if (!config.guideDirectionTip) throw std::runtime_error("the configuration has no direction tip");
    // The cast hands over the tip as a TipPanel, the type GuideEntry returns for the same event
    // above. Without an arrow both texts are empty.
    EventManager::EventTrigger(events::SetTipText, static_cast<const TipPanel&>(*config.guideDirectionTip),
                               std::string("tip_direction"), pointer ? events::Texts{pointer->direction, pointer->relativePos} : events::Texts{"", ""});
}

// Handles a click on a placed model: plays its reaction, counts the find and, if its animation
// name asks for it, lets it dissolve. The object is the first argument, as stored by
// ModelPlacement::Place; a missing or destroyed one ends the call.
void PlayLoop::Tap(const ArgArray& args)
{
    const auto* held = args.empty() ? nullptr : args[0].As<rt::Ref<rt::SceneObject>>();
    rt::SceneObject* object = held ? held->Get() : nullptr;
    if (!object) return;
    // A round that has ended (time-out, last find, exit) stays as it ended: a tap that arrives
    // later, even in the same frame, counts nothing.
    if (!round.Play().showed || round.Play().pause) {
        Logger::Log(object->name + ":Clicked after the round");
        return;
    }
    rt::SceneObject* child = object->Find("GameObject");
    AvatarController* controller = child ? child->GetComponent<AvatarController>() : nullptr;
    Logger::Log(object->name + ":Clicked");
    if (controller && controller->modelPosition)
        logic.modelEvents.Invoke("tapped", controller->modelPosition->locationNum, Pattern(*controller->modelPosition).name.value_or(""));
    // Comes before the count, because AvatarClicked does nothing once the round is no longer shown
    // and the last find can end it. A null controller is accepted there, and the find still
    // counts.
    AvatarClicked(controller);
    round.Play().modelClicks.erase(object);
    round.SetFindedObjNum(round.Play().findedObjNum + 1);
    if (!controller || !controller->modelPosition) return;
    const std::string clickAniName = Pattern(*controller->modelPosition).clickAniName.value_or("");
    const auto cut = clickAniName.find('_');
    if (cut == std::string::npos) return;
    const auto next = clickAniName.find('_', cut + 1);
    // Reads the second part between underscores: "click_hide_2" and "click_hide" give "hide",
    // while "click_hidden" does not match. A name without an underscore has returned above.
    if (clickAniName.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1) == "hide")
        Dissolve(*object);
}

// Does the bookkeeping of a click and then starts the animation. Errors are caught here, so Tap
// goes on to count the find.
void PlayLoop::AvatarClicked(AvatarController* avatarCntroller)
{
    Logger::Log("AvatarClicked");
    if (!round.Play().showed || !avatarCntroller || !avatarCntroller->modelPosition) return;
    try {
        const ModelPosition& model = *avatarCntroller->modelPosition;
        round.Play().currentModelNum = model.locationNum;
        // Done before the animator is looked at, so a model without one still gives its award and
        // its tip.
        DoclickModel(avatarCntroller);
        if (avatarCntroller->animator) {
            const std::string name = Pattern(model).name.value_or("");
            // This part lives as long as its controller.
            avatarCntroller->Play("Play", "click", 1.05f, [self = rt::Ref<MainSceneLogic>(&logic), this, name] {
                // Runs when the animation reaches its event, so the reported second is the one at
                // that moment, not at the tap. The name was copied because the record is not held
                // by the callback.
                if (self.Get()) logic.GetData("click_model", name, std::to_string(round.Play().second), EventId());
            });
        }
    } catch (const std::exception& error) {
        Logger::Log(std::string("AvatarClickedError:") + error.what());
    }
}

void PlayLoop::DoclickModel(AvatarController* controller)
{
    if (!round.Play().showed || !controller || !controller->modelPosition) return;
    const ModelPosition& model = *controller->modelPosition;
    // Starts the four seconds over during which neither the guide nor the repeated remark appears.
    round.Play().clickdelay = 0;
    // A missing sign is added as empty text, so the list grows by one with each handled click.
    round.Play().awardNum.push_back(model.patternSign.value_or(""));
    Logger::Log("DoclickModel:" + Pattern(model).name.value_or("") + ";" + std::to_string(model.locationNum));
    round.Play().currentModelNum = model.locationNum;
    EventManager::EventTrigger(events::SetTip, Pattern(model).promptWord.value_or(""));
}

// Fades the object's materials out over disappearDuration, with the property that suits each
// shader, and then hides the object. The gathered renderers and materials are also kept in the
// play's list.
void PlayLoop::Dissolve(rt::SceneObject& obj)
{
    const rt::SceneObject* child = obj.Find("GameObject");
    const AvatarController* avatar = child ? child->GetComponent<AvatarController>() : nullptr;
    // The number and name are read now and copied into the completion, which runs after the fade
    // and so does not need the controller component.
    const int locationNum = avatar && avatar->modelPosition ? avatar->modelPosition->locationNum : 0;
    const std::string name = avatar && avatar->modelPosition ? Pattern(*avatar->modelPosition).name.value_or("") : "";
    ModelMaterialData data;
    // Skips what is gathered already, so a material shared by two renderers is faded by one tween,
    // not two competing ones.
    const auto gather = [&data](rt::MeshRenderer* renderer) {
        if (std::ranges::find(data.renderer, rt::Ref<rt::MeshRenderer>(renderer)) == data.renderer.end())
            data.renderer.emplace_back(renderer);
        for (const auto& material : renderer->materials)
            if (material && std::ranges::find(data.materials, material) == data.materials.end())
                data.materials.push_back(material);
    };
    const auto renderers = obj.GetComponentsInChildren<rt::MeshRenderer>(true);
    for (rt::MeshRenderer* renderer : renderers) gather(renderer);
    if (!obj.GetComponent<rt::MeshRenderer>()) Logger::Log("materialsList.Count：" + std::to_string(data.materials.size()));
    // Copied first, because data is moved into the play's list on the next line and the loop below
    // still needs the materials.
    const std::vector<std::shared_ptr<rt::Material>> materials = data.materials;
    round.Play().modelMaterialDatas.push_back(std::move(data));
    Logger::Log("modelMaterialDatas.Count：" + std::to_string(round.Play().modelMaterialDatas.size()));

    rt::TweenEngine& tweens = rt::TweenEngine::Current();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::shared_ptr<rt::Material>& material = materials[i];
        rt::TweenHandle tween;
        std::string done = ":SetActive(false)";
        if (material->shader == rt::Material::kDissolveShader) {
            tween = tweens.Float(material, "_progress", 1.0f, logic.disappearDuration);
            done = ":SetDissolved";
        } else if (material->shader == rt::Material::kAlphaBlendShader) {
            tween = tweens.Float(material, "_Alpha", 0.0f, logic.disappearDuration);
        } else if (material->shader == rt::Material::kLitShader) {
            const glm::vec4 color = material->GetColor();
            // The target keeps the colour and takes alpha to 0, so the material fades without
            // changing its tint.
            tween = tweens.Color(material, rt::Material::kColor, glm::vec4(glm::vec3(color), 0.0f), logic.disappearDuration);
        } else {
            // A material with another shader has no known property to fade; it is logged and left
            // as it is.
            Logger::Log("shader错误：" + material->shader);
            continue;
        }
        // Tied to the first material alone, so that hiding and the "dissolved" event do not repeat
        // for each material.
        if (i == 0)
            tween->OnComplete([self = rt::Ref<MainSceneLogic>(&logic), object = rt::Ref<rt::SceneObject>(&obj), done, locationNum, name] {
                // The object may have been destroyed during the fade, for instance by a replay,
                // and the controller is checked separately for the same reason.
                if (rt::SceneObject* target = object.Get()) {
                    Logger::Log(target->name + done);
                    target->SetActive(false);
                    if (MainSceneLogic* controller = self.Get()) controller->modelEvents.Invoke("dissolved", locationNum, name);
                }
            });
    }
}

}  // namespace arhunt
