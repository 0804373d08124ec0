// The hunt's entry points as the start-up reaches them, until image tracking, placement, the
// play loop and the round flow land in module/play/ (which then replaces this file). Each one
// only logs that the hunt is not there yet.
#include "module/frame/logger.h"
#include "module/session/main_scene_logic.h"
#include "runtime/ar/ar_tracked_image_manager.h"

namespace arhunt {
namespace {

void NotYet(const char* operation) { Logger::Log(std::string("hunt not built: ") + operation); }

}  // namespace

void MainSceneLogic::resetPositions() {}
void MainSceneLogic::DownLoadImages() { NotYet("DownLoadImages"); }
void MainSceneLogic::OnImageLoaded(const ImageObject&, bool, std::shared_ptr<rt::Texture>) { NotYet("OnImageLoaded"); }
void MainSceneLogic::OnImageChanged(const rt::ARTrackedImagesChangedEventArgs&) {}
void MainSceneLogic::OnModelLoaded(std::shared_ptr<ModelPosition>, bool) { NotYet("OnModelLoaded"); }
void MainSceneLogic::DownLoadModeResource() { NotYet("DownLoadModeResource"); }
void MainSceneLogic::onEnterDoor() { NotYet("onEnterDoor"); }
void MainSceneLogic::onTimesUp() { NotYet("onTimesUp"); }
void MainSceneLogic::onOutDoor() { NotYet("onOutDoor"); }
void MainSceneLogic::StopCountDown() { NotYet("StopCountDown"); }
void MainSceneLogic::startSearching(int) { NotYet("startSearching"); }

}  // namespace arhunt
