// Loading a model bundle of about 1 MB from disk into a template and placing ten copies of
// it, as a round does with each model the server names: the bundle read by the background
// worker (frames run back to back until it is there), the template decoded at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "pack/bundle_writer.h"
#include "pack/click_sound.h"
#include "pack/model_writer.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"

namespace {

// A finely divided sphere with a click sound, about 1 MB as stored.
std::filesystem::path WriteMegabyteBundle()
{
    pack::ModelSpec spec;
    spec.name = "Detailed";
    spec.shape = pack::Shape::Sphere;
    spec.segments = 330;
    spec.sound = "click";
    const auto path = std::filesystem::temp_directory_path() / "arhunt-bench-Detailed";
    pack::WriteBundle(path, {{spec.name, rt::AssetKind::Template, "Detailed.glb", pack::WriteModel(spec)},
                             {"click", rt::AssetKind::AudioClip, "click.wav", pack::MakeClickSound()}});
    return path;
}

void LoadBundleAndPlaceTenCopies(benchmark::State& state)
{
    const auto file = WriteMegabyteBundle();
    rt::PlatformLog::SetEnabled(false);  // the colliders' component type is not part of this program
    rt::Application app;
    for (auto _ : state) {
        auto request = rt::AssetBundle::LoadFromFileAsync(file);
        while (!request->isDone()) {
            app.worker().WaitForHandOver(std::chrono::milliseconds(5));  // the worker reads it meanwhile
            app.Tick(1.0f / 60);
        }
        auto bundle = request->assetBundle();
        auto model = bundle->LoadAsset<rt::Template>("Detailed");
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(app.Instantiate(*model));
        state.PauseTiming();
        bundle->Unload();
        while (app.activeScene().RootCount() > 0) app.DestroyImmediate(app.activeScene().GetRoot(0));
        app.Tick(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["bundle_bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}
BENCHMARK(LoadBundleAndPlaceTenCopies)->Unit(benchmark::kMillisecond);

}  // namespace
