// One play's state: the arrangement, the models loaded, placed and revealed, the flags of the
// round, its clock, the finds and the pointer's targets. The session controller holds one; a
// replay destroys its objects and drops it whole for a new one, so nothing of a play reaches the
// next.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "module/play/download_retry.h"
#include "module/records/model_material_data.h"
#include "module/records/model_position.h"
#include "runtime/core/connection.h"
#include "runtime/core/ref.h"
#include "runtime/core/task.h"

namespace rt {
class ARAnchor;
class SceneObject;
}  // namespace rt

namespace arhunt {

struct PlayState {
    // The arrangement as the server sent it, in server order.
    std::vector<ModelPosition> getedModelList;
    // One anchor per placed model.
    std::vector<rt::Ref<rt::ARAnchor>> m_Anchors;
    // The click listener of each placed model, by its object: a tap ends it (each model counts
    // once), the play's end ends the rest.
    std::map<const rt::SceneObject*, rt::Connection> modelClicks;
    // Loaded models by locationNum.
    std::map<int, ModelPosition> m_ModelTemplateDictionary;
    // Models already revealed.
    std::map<int, std::string> m_InstantiatedNameDictionary;
    // Placed model objects and hidden marker objects, by locationNum.
    std::map<int, rt::Ref<rt::SceneObject>> m_Instantiated;
    std::map<int, rt::Ref<rt::SceneObject>> mTri_Instantiated;
    // The arrangement has been requested (a play is under way for the menu); also cleared by
    // every successful play-log answer.
    bool created = false;
    // The search is running.
    bool showed = false;
    // A trigger image has been recognised.
    bool snaped = false;
    // Countdown and scan stopped.
    bool pause = false;
    // The model in view or last tapped.
    int currentModelNum = -1;
    // Seconds played, and the time gathered toward the next second.
    int second = 0;
    float totalTime = 0.0f;
    // Seconds left.
    int currentSecond = 0;
    // Seconds since the last tap.
    int clickdelay = 3;
    // Finds made.
    int findedObjNum = 0;
    // The direction pointer's target, and the targets already used.
    rt::Ref<rt::SceneObject> target;
    std::string checkTargetNum;
    // Materials of dissolving objects.
    std::vector<ModelMaterialData> modelMaterialDatas;
    // Award signs of the tapped models, in tap order.
    std::vector<std::string> awardNum;
    // The model requests: their task and the records asked for (a report for any other record,
    // one still in flight from an earlier play, is dropped).
    rt::TaskHandle modelRequestTask;
    std::vector<std::shared_ptr<ModelPosition>> requestedModels;
    // Retry pacing of failed model and trigger-image downloads.
    std::map<const ModelPosition*, DownloadRetry> modelRetryPause;
    std::map<std::string, DownloadRetry> imageRetryPause;

    // The object placed at `place` (a model, shown or still hidden), or null where none is.
    rt::SceneObject* PlacedAt(int place) const
    {
        const auto placed = m_Instantiated.find(place);
        return placed == m_Instantiated.end() ? nullptr : placed->second.Get();
    }
};

}  // namespace arhunt
