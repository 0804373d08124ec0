// Model placement: the arrangement is asked for once per play, its models are requested half a
// second apart and each one that arrives is placed, hidden, at its grid point.
#include <algorithm>
#include <string>

#include "module/frame/logger.h"
#include "module/net/cache_manager.h"
#include "module/play/avatar_controller.h"
#include "module/play/hunt_support.h"
#include "module/play/mesh_tool.h"
#include "module/play/model_placement.h"
#include "module/play/position_grid.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/frame_event_listener_extend.h"
#include "runtime/ar/ar_anchor.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/physics/box_collider.h"
#include "runtime/physics/collider.h"

namespace arhunt {
namespace {

std::string PatternName(const ModelPosition& model)
{
    return model.patternEntity ? model.patternEntity->name.value_or("") : std::string();
}

}  // namespace

void MainSceneLogic::resetPositions() { placement.ResetGrid(); }

void MainSceneLogic::DownLoadModeResource() { placement.RequestModels(); }

void MainSceneLogic::OnModelLoaded(std::shared_ptr<ModelPosition> modelPosition, bool successed)
{
    placement.OnModelLoaded(std::move(modelPosition), successed);
}

void MainSceneLogic::CreateScanedModelPosition(int pid, std::shared_ptr<ModelPosition> modelPosition)
{
    placement.Place(pid, std::move(modelPosition));
}

void ModelPlacement::ResetGrid() { BuildPositionGrid(grid, positionRandom); }

// Runs once per play: the flag is set before the work, so a repeated call returns at once. The new
// uuid is made before the event detail is asked for.
void MainSceneLogic::CreateEnterZero()
{
    if (Play().created) return;
    Play().created = true;
    if (ARManager* ar = ARManager::Instance.Get()) ar->Genuuid();
    GetEventDetail();
}

void ModelPlacement::RequestModels()
{
    PlayState& play = logic.Play();
    // The older task is stopped before its list is replaced, so two request loops never run side
    // by side.
    logic.StopTask(play.modelRequestTask);
    play.requestedModels.clear();
    // Fresh copies give this play records with addresses of their own. RequestedInThisPlay
    // compares those addresses, which is how a late report from an earlier play is told apart even
    // when it names the same model.
    for (const ModelPosition& model : play.getedModelList) play.requestedModels.push_back(std::make_shared<ModelPosition>(model));
    play.modelRequestTask = logic.StartTask(ModelRequests(play.requestedModels));
}

// Takes the list by value, so the records stay alive across the waits even if the play's list is
// cleared meanwhile.
rt::Task<> ModelPlacement::ModelRequests(std::vector<std::shared_ptr<ModelPosition>> models)
{
    for (auto& model : models) {
        // The wait comes before the request, for the first model too: three models are asked for
        // after about 0.5, 1.0 and 1.5 seconds.
        co_await rt::WaitForSeconds{0.5};
        logic.modelEvents.Invoke("requested", model->locationNum, PatternName(*model));
        if (CacheManager* cache = CacheManager::cache.Get()) cache->DownLoadModel(model);
    }
}

bool ModelPlacement::RequestedInThisPlay(const std::shared_ptr<ModelPosition>& modelPosition) const
{
    const PlayState& play = logic.Play();
    return std::ranges::find(play.requestedModels, modelPosition) != play.requestedModels.end();
}

// Filters a report in steps: an earlier play's record, a failed download, a number without a grid
// point, a taken place and a bundle without the model each end here. What is left gets its
// position, its marker and then its object through Place.
void ModelPlacement::OnModelLoaded(std::shared_ptr<ModelPosition> t, bool succeed)
{
    PlayState& play = logic.Play();
    if (!t) return;
    if (!RequestedInThisPlay(t)) {
        Logger::Log("OnModelLoaded: " + PatternName(*t) + " belongs to an earlier play and is dropped");
        return;
    }
    if (!succeed) {
        // Failures are counted per record, so one bad model does not use up the tries of another.
        const std::optional<double> pause = play.modelRetryPause[t.get()].NextPause();
        if (!pause) {
            Logger::Log("OnModelLoaded: " + PatternName(*t) + " failed " + std::to_string(DownloadRetry::kMostFailures) +
                        " times; given up in this play");
            return;
        }
        Logger::Log("OnModelLoaded: " + PatternName(*t) + " failed; asked for again in " + NumberText(static_cast<float>(*pause)) + " s");
        logic.StartTask(AskAgain(*pause, [this, t] {
            // The pause can outlast the play, so the record is checked again before the cache is
            // asked.
            if (!RequestedInThisPlay(t)) return;
            if (CacheManager* cache = CacheManager::cache.Get()) cache->DownLoadModel(t);
        }));
        return;
    }
    const std::string name = PatternName(*t);
    Logger::Log("加载完成：" + name);
    const auto point = grid.find(t->locationNum);
    if (point == grid.end()) {
        Logger::Log("加载完成222：" + name);
        return;
    }
    // The first model to arrive keeps the place. This also stops a second report of the same
    // record from putting down a second object.
    if (play.m_ModelTemplateDictionary.contains(t->locationNum)) {
        Logger::Log("OnModelLoaded: " + name + " is not placed, the place " + std::to_string(t->locationNum) +
                    " is taken");
        return;
    }
    if (!t->modelTemplate) {
        Logger::Log("OnModelLoaded: the bundle of " + name + " holds no model of that name; it is not placed");
        return;
    }
    // The position is set before the record is copied into the dictionary, because the scan in
    // PlayLoop measures against the copy.
    t->position = point->second;
    play.m_ModelTemplateDictionary[t->locationNum] = *t;
    if (logic.arrow) {
        rt::SceneObject* marker = rt::Application::Current().Instantiate(*logic.arrow);
        marker->transform().SetPosition(t->position);
        play.mTri_Instantiated[t->locationNum] = marker;
        marker->SetActive(false);
    } else {
        Logger::Log("OnModelLoaded: no marker template Prefabs/Arrow");
    }
    Place(t->locationNum, t);
}

// Expects the dictionary entry, the marker and the record's position to be in place already, as
// OnModelLoaded leaves them. It takes the first two back when the model cannot be used.
void ModelPlacement::Place(int pid, std::shared_ptr<ModelPosition> modelPosition)
{
    PlayState& play = logic.Play();
    rt::Application& app = rt::Application::Current();
    rt::SceneObject* object = app.Instantiate(*modelPosition->modelTemplate);
    object->transform().SetPosition(modelPosition->position);
    play.m_Instantiated[pid] = object;

    rt::SceneObject* child = object->Find("GameObject");
    if (!child) {
        // Taps on such a model could never be resolved: it is not placed at all.
        Logger::Log("CreateScanedModelPosition: the model " + PatternName(*modelPosition) +
                    " has no child GameObject; it is not placed");
        // Undoes what has been stored for this place: the object, the dictionary entry and the
        // marker. The place is then free, so the scan and the guide pass over it.
        app.DestroyImmediate(object);
        play.m_Instantiated.erase(pid);
        play.m_ModelTemplateDictionary.erase(pid);
        if (const auto marker = play.mTri_Instantiated.find(pid); marker != play.mTri_Instantiated.end()) {
            if (rt::SceneObject* markerObject = marker->second.Get()) app.DestroyImmediate(markerObject);
            play.mTri_Instantiated.erase(marker);
        }
        return;
    }
    // A template may bring its own controller; a second one is not added.
    auto* avatar = child->GetComponent<AvatarController>();
    if (!avatar) avatar = child->AddComponent<AvatarController>();
    avatar->Init(modelPosition);

    // Colliders on inactive children count too. The fitted box is made only for a model that has
    // none.
    if (object->GetComponentsInChildren<rt::Collider>(true).empty()) MeshTool::SpownCollider(*object);
    // On the model's root, so that a tap on any of its colliders (the trigger box below
    // included) reaches it.
    auto* listener = object->GetComponent<FrameEventListener>();
    if (!listener) listener = object->AddComponent<FrameEventListener>();
    // Kept by object, so that PlayLoop::Tap can drop the entry when the model is tapped. The
    // object travels as the first argument, where Tap looks for it.
    play.modelClicks[object] =
        FrameEventListenerExtend::OnClick(*listener, {&logic, &MainSceneLogic::ObjInteracted}, {rt::Ref<rt::SceneObject>(object)});

    // After SpownCollider a box exists already, so this one is for models that came with other
    // kinds of collider. PlayLoop's scan reads the size of a model's first box.
    if (object->GetComponentsInChildren<rt::BoxCollider>(true).empty()) {
        auto* box = object->AddComponent<rt::BoxCollider>();
        box->size = {1.25f, 1.15f, 1.25f};
        box->isTrigger = true;
        box->SetEnabled(true);
    }
    if (!object->GetComponent<rt::ARAnchor>()) play.m_Anchors.emplace_back(object->AddComponent<rt::ARAnchor>());
    // Hidden last, once everything is attached; PlayLoop::Reveal shows it when the scan reaches
    // it.
    object->SetActive(false);
    logic.modelEvents.Invoke("placed", pid, PatternName(*modelPosition));
}

}  // namespace arhunt
