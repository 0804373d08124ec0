// A model from a warm cache: the stored 1 MB bundle of a pattern whose version matches, taken
// through the cache's model task (version check, bundle load, template and click sound) by a
// manager that has not loaded it yet, then ten copies placed, as a round does on a second run.
// Frames run back to back, so this is the time until the model is there, the background
// worker's reading and decoding included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "module/net/cache_manager.h"
#include "pack/bundle_writer.h"
#include "pack/click_sound.h"
#include "pack/model_set.h"
#include "pack/model_writer.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/device/persistent_data.h"
#include "runtime/device/preferences.h"
#include "support/frame_times.h"
#include "support/temp_dir.h"

namespace arhunt {
namespace {

constexpr auto kFrame = std::chrono::microseconds(16667);

// A finely divided sphere with a click sound, about 1 MB, stored where the cache keeps it.
void StoreMegabyteBundle(const std::filesystem::path& models)
{
    pack::ModelSpec spec;
    spec.name = "Detailed";
    spec.shape = pack::Shape::Sphere;
    spec.segments = 330;
    spec.sound = pack::kClickSoundName;
    std::filesystem::create_directories(models);
    pack::WriteBundle(models / spec.name, {{spec.name, rt::AssetKind::Template, "Detailed.glb", pack::WriteModel(spec)},
                                           {spec.sound, rt::AssetKind::AudioClip, "click.wav", pack::MakeClickSound()}});
}

// The bundle stored in the cache below `data` with its version, and the arrangement entry that
// asks for it.
std::shared_ptr<ModelPosition> StoredModel(const std::filesystem::path& data)
{
    StoreMegabyteBundle(data / "Cache" / "models");
    auto position = std::make_shared<ModelPosition>();
    PatternEntity& pattern = position->patternEntity.emplace();
    pattern.name = "Detailed";
    pattern.androidMd5Sign = "v1";
    pattern.clickMusic = pack::kClickSoundName;
    rt::Preferences::SetString("objectversions", "Detailed;v1");
    return position;
}

void WarmCacheModelToTenCopies(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    testing_support::TempDir data;
    rt::PersistentData::SetFolder(data.path());
    rt::Application app;
    const auto position = StoredModel(data.path());

    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt::SceneObject* object = app.CreateObject("GameRoot");
        auto* cache = object->AddComponent<CacheManager>();
        cache->Init();
        std::optional<bool> loaded;
        cache->modelCacheEvent.Add([&](std::shared_ptr<ModelPosition>, bool ok) { loaded = ok; });
        state.ResumeTiming();

        cache->DownLoadModel(position);
        while (!loaded) {
            // Frames run back to back only while there is something to hand over: a frame run
            // while the worker works would take its core.
            app.worker().WaitForHandOver(std::chrono::milliseconds(5));
            app.Tick(1.0f / 60);
            ++frames;
        }
        if (!*loaded || !position->modelTemplate) {
            state.SkipWithError("the stored model did not load");
            break;
        }
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(app.Instantiate(*position->modelTemplate));

        state.PauseTiming();
        while (app.activeScene().RootCount() > 0) app.DestroyImmediate(app.activeScene().GetRoot(0));
        app.Tick(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["bundle_bytes"] = static_cast<double>(std::filesystem::file_size(data.path() / "Cache/models/Detailed"));
    rt::PersistentData::SetFolder({});
}
BENCHMARK(WarmCacheModelToTenCopies)->Unit(benchmark::kMillisecond);

// Frames while stored models load one after another, paced at 60 a second as on a device: all
// the main thread does in a frame is timed (the first frame of a load also makes a manager and
// asks it for the model, the frame it arrives in places a copy). Reports, of the frames' wall
// time and of the main thread's CPU time in them, the median, the 99th percentile, the largest
// frame and the frames over 4 ms; the models' teardown between loads is not timed.
void FramesWhileAStoredModelLoads(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    testing_support::TempDir data;
    rt::PersistentData::SetFolder(data.path());
    rt::Application app;
    const auto position = StoredModel(data.path());

    testing_support::FrameTimes frames;
    std::int64_t loads = 0;
    CacheManager* cache = nullptr;
    std::optional<bool> loaded;
    for (auto _ : state) {
        if (loaded) {
            if (!*loaded) {
                state.SkipWithError("the stored model did not load");
                break;
            }
            while (app.activeScene().RootCount() > 0) app.DestroyImmediate(app.activeScene().GetRoot(0));
            app.Tick(1.0f / 60);
            cache = nullptr;
            loaded.reset();
            position->modelTemplate = nullptr;
        }
        frames.Begin();
        if (!cache) {
            cache = app.CreateObject("GameRoot")->AddComponent<CacheManager>();
            cache->Init();
            cache->modelCacheEvent.Add([&loaded](std::shared_ptr<ModelPosition>, bool ok) { loaded = ok; });
            cache->DownLoadModel(position);
        }
        app.Tick(1.0f / 60);
        if (loaded && *loaded) {
            benchmark::DoNotOptimize(app.Instantiate(*position->modelTemplate));
            ++loads;
        }
        const double seconds = frames.End();
        state.SetIterationTime(seconds);
        std::this_thread::sleep_for(kFrame - std::chrono::duration<double>(seconds));
    }
    frames.Report(state);
    state.counters["loads"] = static_cast<double>(loads);
    rt::PersistentData::SetFolder({});
}
BENCHMARK(FramesWhileAStoredModelLoads)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace arhunt
