// Fifty trigger pictures added to the tracker's library at once while frames run, paced at 60 a
// second: each picture is prepared (features, the index over the library) on the background
// worker and joins the library on the main loop. Reports the main thread's frame times (wall and
// CPU) until the last picture has joined, the frames over 4 ms and the time that took. The tracker
// is off, so a frame holds the camera's picture, the hand-overs and nothing of the search.
// Run pinned to one core: `taskset -c 14 build/release/bench/picture_adds_bench`.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <opencv2/core.hpp>

#include "runtime/ar/ar_session.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "support/frame_times.h"
#include "support/test_photographs.h"
#include "support/test_pictures.h"

namespace {

int Cores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    return CPU_COUNT(&cores);
}

void FiftyPicturesJoinTheLibrary(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    cv::setNumThreads(Cores());
    std::vector<rt::Texture> pictures = testing_support::PhotoPosters(testing_support::kPhotoPosters);
    for (std::uint32_t seed = 1; pictures.size() < 50; ++seed) pictures.push_back(testing_support::FeatureRichPicture(seed, 480, 480));
    testing_support::FrameTimes frames;
    double joinedSeconds = 0.0;
    for (auto _ : state) {
        rt::Application app;
        auto camera = std::make_shared<rt::SimulatedCamera>();
        camera->SetBackdrop(testing_support::PhotoScene(0));
        app.Service<rt::ARSystem>().SetBackend(std::make_shared<rt::VisionBackend>(camera));
        app.CreateObject("AR Session")->AddComponent<rt::ARSession>();
        auto* tracker = app.CreateObject("Trackables")->AddComponent<rt::ARTrackedImageManager>();
        auto library = std::dynamic_pointer_cast<rt::MutableRuntimeReferenceImageLibrary>(tracker->CreateRuntimeLibrary());
        tracker->SetReferenceLibrary(library);
        tracker->SetEnabled(false);
        for (int i = 0; i < 5; ++i) app.Tick(1.0f / 60);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < pictures.size(); ++i)
            library->ScheduleAddImageWithValidationJob(pictures[i], "picture" + std::to_string(i), 0.25f);
        while (library->count() < pictures.size()) {
            const auto frameStart = std::chrono::steady_clock::now();
            frames.Begin();
            app.Tick(1.0f / 60);
            frames.End();
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
                state.SkipWithError("the pictures did not all join");
                return;
            }
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
        }
        joinedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    frames.Report(state);
    state.counters["joined_s"] = joinedSeconds / static_cast<double>(state.iterations());
    state.counters["cores"] = Cores();
}
BENCHMARK(FiftyPicturesJoinTheLibrary)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
