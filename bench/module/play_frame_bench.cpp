// One frame of a search in the main scene with 72 placed models: the module's play loop (the
// countdown, the scan every fifth frame with its probes, reveals and tips) and the runtime's
// frame around it (hooks, the AR step with 72 anchors, physics, animators, particles, tweens,
// sound sources), without drawing. The device turns slowly, so models are revealed as the scan
// frame passes them. Reports the median, the 99th percentile and the largest frame, in wall time
// and in the thread's CPU time (which a loaded machine's preemption does not inflate).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "module/session/main_scene_logic.h"
#include "pack/model_set.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/scripted_backend.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/resources.h"
#include "runtime/device/persistent_data.h"
#include "support/frame_times.h"
#include "support/temp_dir.h"

namespace {

constexpr float kFrame = 1.0f / 60;

arhunt::EventConfig Configuration()
{
    arhunt::EventConfig config;
    arhunt::GuideTip tip;
    tip.content = "找一找";
    tip.color = "66,66,66,255";
    config.guideTip = std::vector<arhunt::GuideTip>{tip, tip, tip};
    config.guideDirectionTip.emplace().content = "在你的{}，{}";
    config.leaveTreasureTip.emplace().content = "還差{}個";
    config.countTreasure = 100;
    return config;
}

void SearchFrameWith72Models(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    const testing_support::TempDir data;
    rt::PersistentData::SetFolder(data.path());
    rt::Application app(ARHUNT_CONTENT);
    auto backend = std::make_shared<rt::ScriptedBackend>();
    rt::ARSystem::Current().SetBackend(backend);
    std::ifstream scene(std::string(ARHUNT_CONTENT) + "/Scenes/Main.scene.json");
    app.LoadScene(rt::SceneData::FromJson(nlohmann::json::parse(scene)));
    for (int i = 0; i < 10; ++i) app.Tick(kFrame);

    std::vector<std::shared_ptr<rt::Template>> templates;
    for (const pack::ModelSpec& spec : pack::ModelSet()) {
        pack::WriteModelBundle(spec, data.path() / "models", false);
        templates.push_back(rt::AssetBundle::LoadFromFile(data.path() / "models" / spec.name)->LoadAsset<rt::Template>(spec.name));
    }
    arhunt::MainSceneLogic& logic = *arhunt::MainSceneLogic::Instance;
    logic.resultData = Configuration();
    logic.countTreasure = 100;
    logic.maxCountDown = 100000;
    std::size_t next = 0;
    for (const auto& [locationNum, point] : logic.Placement().Grid()) {
        auto model = std::make_shared<arhunt::ModelPosition>();
        model->locationNum = locationNum;
        arhunt::PatternEntity& pattern = model->patternEntity.emplace();
        pattern.name = "model" + std::to_string(locationNum);
        pattern.remark = "看到了";
        pattern.start = 0.5;
        pattern.end = 1.5;
        model->modelTemplate = templates[next++ % templates.size()];
        model->position = point;
        logic.Play().getedModelList.push_back(*model);
        logic.Play().m_ModelTemplateDictionary[locationNum] = *model;
        logic.CreateScanedModelPosition(locationNum, model);
    }
    logic.Play().showed = true;
    logic.startSearching(logic.maxCountDown);

    // A turn of 20 degrees a second, looking a little down.
    float yaw = 0.0f;
    const auto turn = [&] {
        yaw += 20.0f * kFrame;
        backend->devicePose.rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                                       glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
    };
    for (int i = 0; i < 60; ++i) {
        turn();
        app.Tick(kFrame);
    }
    testing_support::FrameTimes frames;
    for (auto _ : state) {
        turn();
        frames.Begin();
        app.Tick(kFrame);
        state.SetIterationTime(frames.End());
    }
    frames.Report(state);
    state.counters["models"] = static_cast<double>(logic.Play().m_Instantiated.size());
    state.counters["revealed"] = static_cast<double>(logic.Play().m_InstantiatedNameDictionary.size());
    rt::PersistentData::SetFolder({});
}
// 3,600 frames: a minute of search, in which the device turns a full circle once.
BENCHMARK(SearchFrameWith72Models)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
