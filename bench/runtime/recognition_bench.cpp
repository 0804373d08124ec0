// The vision backend on 640 x 480 frames of real photographs (posters cut from them, hung in
// front of a photographed scene), with 3 and with 20 pictures in the library: the cost of a
// frame while searching and while following a poster found, and how often posters are found
// and placed right. Run pinned to one core (`taskset -c 0`): OpenCV then runs one thread, and
// the `cores` counter says how many the process had.
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <opencv2/core.hpp>

#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/core/platform_log.h"
#include "support/test_photographs.h"

namespace {

constexpr float kPoster = 0.3f;  // metres, square

// Plays frames rendered beforehand, forwards then backwards, so that only recognition is
// measured and the motion has no jumps.
class ReplayCamera : public rt::CameraSource {
public:
    explicit ReplayCamera(std::vector<rt::CameraFrame> frames) : frames(std::move(frames)) {}
    bool NextFrame(rt::CameraFrame& frame) override
    {
        const std::size_t period = 2 * frames.size() - 2;
        const std::size_t at = next++ % std::max<std::size_t>(period, 1);
        frame = frames[at < frames.size() ? at : period - at];
        return true;
    }

private:
    std::vector<rt::CameraFrame> frames;
    std::size_t next = 0;
};

rt::Pose Facing(glm::vec3 position, float yawDegrees)
{
    return {position, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))};
}

int Cores()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
}

struct Library {
    std::vector<rt::Texture> posters;
    std::vector<rt::ReferenceImage> images;
};

Library Prepare(rt::VisionBackend& backend, std::size_t count)
{
    Library library{testing_support::PhotoPosters(count), {}};
    for (const rt::Texture& poster : library.posters)
        library.images.push_back({poster.name, {kPoster, kPoster}, library.images.size(), backend.PrepareImage(poster, kPoster).data});
    return library;
}

// Thirty frames of the camera panning slowly (about 3 pixels a frame) across `poster`, or
// across the scene alone without one.
std::vector<rt::CameraFrame> Pan(const rt::Texture* poster)
{
    rt::SimulatedCamera camera;
    camera.SetBackdrop(testing_support::PhotoScene(0));
    if (poster) camera.Place(*poster, Facing({0.03f, -0.01f, 0.6f}, 20.0f), kPoster);
    std::vector<rt::CameraFrame> frames(30);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        camera.devicePose.rotation = glm::angleAxis(glm::radians(0.4f * static_cast<float>(i)), glm::vec3(0, 1, 0));
        camera.NextFrame(frames[i]);
    }
    return frames;
}

void SetUp(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    const int cores = Cores();
    cv::setNumThreads(cores);
    state.counters["cores"] = cores;
}

// Every frame searched: the scene shows a poster that is not in the library.
void Searching(benchmark::State& state)
{
    SetUp(state);
    const auto librarySize = static_cast<std::size_t>(state.range(0));
    const std::vector<rt::Texture> stranger = testing_support::PhotoPosters(testing_support::kPhotoPosters);
    auto camera = std::make_shared<ReplayCamera>(Pan(&stranger.back()));
    rt::VisionBackend backend(camera);
    const Library library = Prepare(backend, std::min(librarySize, testing_support::kPhotoPosters - 1));
    std::int64_t seen = 0;
    for (auto _ : state) seen += static_cast<std::int64_t>(backend.ProcessFrame(library.images, 4).images.size());
    if (seen != 0) state.SkipWithError("a poster not in the library was recognised");
    state.counters["searched"] = benchmark::Counter(static_cast<double>(backend.framesSearched()), benchmark::Counter::kAvgIterations);
}

// A poster found and followed as the camera pans; range(1) is the number of pictures followed
// at most: with 1 no search is needed while it is followed, with 4 the library is searched every
// third frame for others.
void Following(benchmark::State& state)
{
    SetUp(state);
    const auto librarySize = static_cast<std::size_t>(state.range(0));
    const int maxImages = static_cast<int>(state.range(1));
    const std::vector<rt::Texture> posters = testing_support::PhotoPosters(librarySize);
    auto camera = std::make_shared<ReplayCamera>(Pan(&posters.back()));
    rt::VisionBackend backend(camera);
    const Library library = Prepare(backend, librarySize);
    backend.ProcessFrame(library.images, maxImages);
    const std::int64_t searchedBefore = backend.framesSearched();
    std::int64_t seen = 0;
    for (auto _ : state) seen += static_cast<std::int64_t>(backend.ProcessFrame(library.images, maxImages).images.size());
    if (seen != state.iterations()) state.SkipWithError("the poster was not followed in every frame");
    state.counters["searched"] =
        benchmark::Counter(static_cast<double>(backend.framesSearched() - searchedBefore), benchmark::Counter::kAvgIterations);
}

// A poster added to the library: its features and those of its smaller and foreshortened
// copies, and its alignment template. The tracker's add job runs this within the frame it is
// completed in.
void PreparingAPicture(benchmark::State& state)
{
    SetUp(state);
    const std::vector<rt::Texture> posters = testing_support::PhotoPosters(1);
    rt::VisionBackend backend(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(backend.PrepareImage(posters[0], kPoster));
}

BENCHMARK(PreparingAPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(Searching)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Following)->Args({3, 1})->Args({20, 1})->Args({3, 4})->Args({20, 4})->Unit(benchmark::kMillisecond);

// The largest distance, in pixels, between the corners of a poster at `reported` and at `truth`
// (both in the camera at the origin).
float CornerError(const rt::Pose& reported, const rt::Pose& truth, const rt::CameraIntrinsics& k)
{
    float largest = 0.0f;
    for (const glm::vec2 sign : {glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
        const glm::vec3 corner(sign.x * kPoster * 0.5f, 0.0f, sign.y * kPoster * 0.5f);
        const auto project = [&](const rt::Pose& pose) {
            const glm::vec3 p = pose.position + pose.rotation * corner;
            return glm::vec2(k.fx * p.x / p.z + k.cx, -k.fy * p.y / p.z + k.cy);
        };
        largest = std::max(largest, glm::distance(project(reported), project(truth)));
    }
    return largest;
}

// Every poster of a library of `range(0)`, at each distance and angle in turn, in front of
// each scene: `foundX m` is the part found within 3 frames of coming into view at X metres;
// `faceOnErrorNear` and `faceOnErrorFar` the largest corner error (pixels) of those found
// face-on within 0.6 m and further. Then each poster is seen at 0.6 m 35 degrees off-axis and
// turned away 2 degrees a frame: `steepTracked` is the part of its frames 50 to 55 degrees
// off-axis reported as tracked, `steepWrong` the part of those with a corner more than 10
// pixels off. `strangers` counts reports in frames of the scenes alone.
void RecognitionRates(benchmark::State& state)
{
    SetUp(state);
    const auto librarySize = static_cast<std::size_t>(state.range(0));
    const std::vector<rt::Texture> posters = testing_support::PhotoPosters(librarySize);
    for (auto _ : state) {
        auto camera = std::make_shared<rt::SimulatedCamera>();
        rt::VisionBackend backend(camera);
        const Library library = Prepare(backend, librarySize);
        constexpr float kDistances[] = {0.3f, 0.6f, 1.0f, 1.5f};
        int views[4] = {}, found[4] = {}, strangers = 0, steepFrames = 0, steepTracked = 0, steepWrong = 0;
        float faceOnError[2] = {};  // within 0.6 m, beyond
        for (std::size_t scene = 0; scene < testing_support::kPhotoScenes; ++scene) {
            camera->SetBackdrop(testing_support::PhotoScene(scene));
            for (int frame = 0; frame < 3; ++frame) strangers += static_cast<int>(backend.ProcessFrame(library.images, 4).images.size());
            for (std::size_t index = 0; index < posters.size(); ++index) {
                const auto seenNow = [&](const rt::Pose& truth, float& error) {
                    for (const rt::ImageObservation& seen : backend.ProcessFrame(library.images, 4).images)
                        if (seen.index == index) {
                            error = CornerError(seen.pose, truth, camera->intrinsics());
                            return true;
                        }
                    return false;
                };
                for (std::size_t d = 0; d < 4; ++d)
                    for (const float yaw : {0.0f, 30.0f, -45.0f}) {
                        const rt::Pose pose = Facing({0.0f, 0.0f, kDistances[d]}, yaw);
                        const std::size_t placed = camera->Place(posters[index], pose, kPoster);
                        ++views[d];
                        float error = 0.0f;
                        for (int frame = 0; frame < 3; ++frame)
                            if (seenNow(pose, error)) {
                                ++found[d];
                                float& largest = faceOnError[kDistances[d] > 0.6f ? 1 : 0];
                                if (yaw == 0.0f) largest = std::max(largest, error);
                                break;
                            }
                        camera->Remove(placed);
                        backend.ProcessFrame(library.images, 4);
                    }
                // First seen at 35 degrees, then turned 2 degrees a frame to 57.
                const std::size_t placed = camera->Place(posters[index], Facing({0.0f, 0.0f, 0.6f}, 35.0f), kPoster);
                backend.ProcessFrame(library.images, 4);
                for (float yaw = 37.0f; yaw <= 57.0f; yaw += 2.0f) {
                    const rt::Pose pose = Facing({0.0f, 0.0f, 0.6f}, yaw);
                    camera->Move(placed, pose);
                    float error = 0.0f;
                    const bool seen = seenNow(pose, error);
                    if (yaw < 50.0f || yaw > 55.0f) continue;
                    ++steepFrames;
                    if (seen) {
                        ++steepTracked;
                        if (error > 10.0f) ++steepWrong;
                    }
                }
                camera->Remove(placed);
                backend.ProcessFrame(library.images, 4);
            }
        }
        const char* const names[] = {"found0.3m", "found0.6m", "found1.0m", "found1.5m"};
        for (std::size_t d = 0; d < 4; ++d) state.counters[names[d]] = static_cast<double>(found[d]) / views[d];
        state.counters["faceOnErrorNear"] = faceOnError[0];
        state.counters["faceOnErrorFar"] = faceOnError[1];
        state.counters["steepTracked"] = static_cast<double>(steepTracked) / steepFrames;
        state.counters["steepWrong"] = steepTracked ? static_cast<double>(steepWrong) / steepTracked : 0.0;
        state.counters["strangers"] = strangers;
    }
}

BENCHMARK(RecognitionRates)->Arg(3)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
