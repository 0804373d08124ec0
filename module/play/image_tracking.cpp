// Image tracking: the trigger images go into the tracker's run-time library as they arrive, and
// a poster seen in full tracking inside the recognition window starts the play, once.
#include <stdexcept>
#include <string>

#include "module/frame/logger.h"
#include "module/net/cache_manager.h"
#include "module/play/hunt_support.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/camera.h"

namespace arhunt {
namespace {

constexpr float kTriggerImageWidth = 0.25f;

rt::ARTrackedImageManager& Tracker()
{
    ARManager* ar = ARManager::Instance.Get();
    if (!ar || !ar->arTrackedImageManager) throw std::runtime_error("the scene has no image tracker");
    return *ar->arTrackedImageManager;
}

}  // namespace

void MainSceneLogic::DownLoadImages()
{
    CacheManager* cache = CacheManager::cache.Get();
    if (!trigglerImage || !trigglerImage->arEventTriggerImageList || !cache) return;
    for (const ImageObject& imageObject : *trigglerImage->arEventTriggerImageList) cache->DownLoadTexture(imageObject);
}

void MainSceneLogic::OnImageLoaded(const ImageObject& t, bool successed, std::shared_ptr<rt::Texture> imgToTexture2d)
{
    ARManager* ar = ARManager::Instance.Get();
    const std::string name = (ar ? ar->uuid : std::string()) + t.imageName.value_or("") + ";" + std::to_string(t.arEventId);
    if (!successed) {
        const std::optional<double> pause = Play().imageRetryPause[t.imageName.value_or("")].NextPause();
        if (!pause) {
            Logger::Log("OnImageLoaded: the trigger image " + t.imageName.value_or("") + " failed " +
                        std::to_string(DownloadRetry::kMostFailures) + " times; given up in this start-up");
            return;
        }
        StartTask(AskAgain(*pause, [t] {
            if (CacheManager* cache = CacheManager::cache.Get()) cache->DownLoadTexture(t);
        }));
        return;
    }
    try {
        rt::ARTrackedImageManager& tracker = Tracker();
        tracker.SetEnabled(false);
        if (!tracker.supportsMutableLibrary() || !ar->myRuntimeImageLibrary) return;
        if (!imgToTexture2d) throw std::runtime_error("the image " + name + " came without a picture");
        auto& library = *ar->myRuntimeImageLibrary;
        const std::string imageName = t.imageName.value_or("");
        TriggerImageLedger& added = ar->triggerImagesAdded;
        // A picture loaded again (every replay loads the images) keeps the name it was first
        // added under: added again, the library would grow with every round.
        if (const auto known = added.NameOf(imageName, t.arEventId, *imgToTexture2d)) {
            Logger::Log("OnImageLoaded: " + imageName + " is in the tracker already, as " + *known);
        } else {
            // The picture is prepared on the worker and joins the library when it is ready; the
            // tracker searches with the pictures ready so far meanwhile.
            library.ScheduleAddImageWithValidationJob(*imgToTexture2d, name, kTriggerImageWidth);
            added.Remember(imageName, t.arEventId, *imgToTexture2d, name);
        }
        const std::size_t count = library.count();
        ++augmentAdded;
        if (augmentAdded >= augmentTotal) {
            // Unless a poster was recognised meanwhile: the tracker stays off until the replay.
            HandJob([this] {
                if (!Play().snaped) Tracker().SetEnabled(true);
            });
            Logger::Log("augmentAdded已加载" + std::to_string(count) + "/" + std::to_string(augmentTotal));
        }
        // Once a poster is recognised nothing reads the tracker's reports: it would only cost frames.
        if (!Play().snaped) tracker.SetEnabled(true);
    } catch (const std::exception& error) {
        Logger::Log(std::string("OnImageLoadedError:") + error.what());
    }
}

void MainSceneLogic::OnImageChanged(const rt::ARTrackedImagesChangedEventArgs& args)
{
    const rt::Camera* camera = rt::Camera::Main();
    for (rt::ARTrackedImage* image : args.updated) {
        if (Play().snaped) return;
        if (!image || image->trackingState != rt::TrackingState::Tracking || !camera) continue;
        const glm::vec3 screenPos = camera->WorldToScreenPoint(image->transform().position());
        Logger::Log("screenPos:" + PointText(screenPos));
        Logger::Log("offseth:" + NumberText(offseth));
        Logger::Log("cy:" + NumberText(cy));
        Logger::Log("cx:" + NumberText(cx));
        Logger::Log("offsetw:" + NumberText(offsetw));
        const bool inside = cy - offseth < screenPos.y && screenPos.y < cy + offseth && cx - offsetw < screenPos.x &&
                            screenPos.x < cx + offsetw;
        if (!inside) {
            Logger::Log("!snaped-------------");
            continue;
        }
        Play().snaped = true;
        if (ARManager* ar = ARManager::Instance.Get(); ar && ar->arTrackedImageManager)
            ar->arTrackedImageManager->SetEnabled(false);
        Logger::Log("Tracking已识别：" + image->referenceImage.name);
        HandJob([this] { RecognitionStep(); });
    }
}

void MainSceneLogic::RecognitionStep()
{
    EventManager::EventTrigger(events::HideUIElement, typeid(UI_ARViewWindow), std::string("FirstTipImage"));
    CreateEnterZero();
    if (infoData && infoData->countTimes >= 1) GetData("click_start_play", "", std::to_string(attendedTimes + 1), EventId());
}

}  // namespace arhunt
