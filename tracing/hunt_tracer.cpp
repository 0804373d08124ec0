/*
 * Scan compares the session's present state with what was last reported and emits just the
 * differences, so the counters, flags and `states` map must be updated along with each report.
 * Model events take another path: Scan keeps the `onModel` listener connected to the current
 * controller, which then calls it directly.
 */
#include "tracing/hunt_tracer.h"

#include <cmath>

#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "runtime/ar/ar_tracked_image.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/transform.h"

namespace tracing {
namespace {

const char* StateName(rt::TrackingState state)
{
    switch (state) {
    case rt::TrackingState::Tracking: return "Tracking";
    case rt::TrackingState::Limited: return "Limited";
    default: return "None";
    }
}

// The model placed at `place` in the current play, or null.
const rt::SceneObject* PlacedModel(int place)
{
    const arhunt::MainSceneLogic* logic = arhunt::MainSceneLogic::Instance.Get();
    return logic ? logic->Play().PlacedAt(place) : nullptr;
}

// A world position to a tenth of a millimetre: the float's own digits would say nothing more.
nlohmann::ordered_json Rounded(const glm::vec3& position)
{
    auto xyz = nlohmann::ordered_json::array();
    // Scaled and rounded as a double: 1.23456 becomes 12345.6, then 12346, and is written as
    // 1.2346.
    for (int i = 0; i < 3; ++i) xyz.push_back(std::round(static_cast<double>(position[i]) * 1e4) / 1e4);
    return xyz;
}

}  // namespace

// The listener says `this->report` because the bare name would mean the constructor's parameter,
// which has been moved from.
HuntTracer::HuntTracer(rt::Application& app, Report report)
    : app(app),
      report(std::move(report)),
      onModel([this](const std::string& event, int place, const std::string& name) {
          nlohmann::ordered_json fields = {{"event", event}, {"place", place}, {"name", name}};
          if (event == "placed") {
              // The position is looked up while the event is handled; if no model is found at the
              // place, the line goes out without it.
              if (const rt::SceneObject* model = PlacedModel(place)) fields["position"] = Rounded(model->transform().position());
          }
          this->report("model", fields);
      })
{
    systemId = app.AddSystem(rt::FramePhase::Tweens, [this] { Scan(); });
}

HuntTracer::~HuntTracer()
{
    // The registered callback holds `this`, so it has to go before the tracer does.
    app.RemoveSystem(systemId);
}

void HuntTracer::Observe(arhunt::MainSceneLogic* logic)
{
    // Scan calls this every frame; the early return avoids connecting again to the same
    // controller.
    if (logic == observed.Get()) return;
    observed = logic;
    observation = logic ? logic->modelEvents.Connect(onModel) : rt::Connection();
}

void HuntTracer::Scan()
{
    const arhunt::ARManager* ar = arhunt::ARManager::Instance.Get();
    arhunt::MainSceneLogic* logic = arhunt::MainSceneLogic::Instance.Get();
    // Runs before the null checks below, so that a vanished controller also replaces the old
    // connection with an empty one.
    Observe(logic);
    if (ar && ar->myRuntimeImageLibrary && logic) {
        const auto& library = *ar->myRuntimeImageLibrary;
        // `added` counts the additions since the last scan and `accepted` those that reached the
        // library. If `added` is 3 and the library grew from 4 to 5, entry 4 is reported by name
        // and two more lines follow with a null name and "valid" false. Accepted images come
        // first, whatever order they were added in.
        const int added = logic->augmentAdded - imagesAdded;
        const std::size_t accepted = library.count() - libraryCount;
        for (std::size_t i = libraryCount; i < library.count(); ++i)
            report("ar", {{"event", "imageAdded"}, {"name", library[i].name}, {"valid", true}});
        for (int i = static_cast<int>(accepted); i < added; ++i) report("ar", {{"event", "imageAdded"}, {"name", nullptr}, {"valid", false}});
        libraryCount = library.count();
        imagesAdded = logic->augmentAdded;
    }
    // The two values differ here, so flipping `trackerOn` makes it equal to the manager's state.
    // It starts as false, so a tracker that is already on is reported at the first look.
    if (ar && ar->arTrackedImageManager && ar->arTrackedImageManager->IsEnabled() != trackerOn) {
        trackerOn = !trackerOn;
        report("ar", {{"event", "tracker"}, {"on", trackerOn}});
    }
    const rt::Scene& scene = app.activeScene();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        const auto* image = scene.GetRoot(i)->GetComponent<rt::ARTrackedImage>();
        if (!image) continue;
        const int state = static_cast<int>(image->trackingState);
        // A name not met before enters with -1, a placeholder that lets its first state count as a
        // change. Entries are kept by image name and stay when the object leaves the scene.
        const auto seen = states.try_emplace(image->referenceImage.name, -1).first;
        if (seen->second == state) continue;
        seen->second = state;
        report("ar", {{"event", "tracking"}, {"name", image->referenceImage.name}, {"state", StateName(image->trackingState)}});
    }
    // Having no controller counts as not recognised. The return to false is recorded without a
    // line, so that the next recognition is reported again.
    const bool snaped = logic && logic->Play().snaped;
    if (snaped != recognised) {
        recognised = snaped;
        if (snaped) report("ar", {{"event", "recognised"}});
    }
}

}  // namespace tracing
