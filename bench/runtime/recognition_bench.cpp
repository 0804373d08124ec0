// The vision backend on 640 x 480 frames of real photographs (posters cut from them, hung in
// front of a photographed scene), with 3 and with 20 pictures in the library: the cost of a
// frame while searching and while following a poster found, and how often posters are found
// and placed right. Run pinned to one core (`taskset -c 13`): OpenCV then runs one thread, and
// the `cores` counter says how many the process had. The search runs on the backend's thread;
// each frame of the recognition cases first waits for the search in flight, so that its result
// is taken by the next frame, as at 60 Hz while a search takes less than a frame.
#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "plain_orb_pipeline.h"
#include "runtime/ar/camera_degradation.h"
#include "runtime/ar/frame_smear.h"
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

// The same, tipped back by `tiltDegrees` too.
rt::Pose Facing(glm::vec3 position, float yawDegrees, float tiltDegrees)
{
    const glm::quat upright = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    return {position, glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                          glm::angleAxis(glm::radians(tiltDegrees), glm::vec3(1, 0, 0)) * upright};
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

Library Prepare(rt::VisionBackend& backend, std::vector<rt::Texture> pictures, float widthMetres = kPoster)
{
    Library library{std::move(pictures), {}};
    for (const rt::Texture& poster : library.posters)
        library.images.push_back(
            {poster.name, {widthMetres, widthMetres}, library.images.size(), backend.PrepareImage(poster, widthMetres).data});
    return library;
}

Library Prepare(rt::VisionBackend& backend, std::size_t count) { return Prepare(backend, testing_support::PhotoPictures(count)); }

// The search within the frame, as the search thread runs it.
rt::VisionSettings SearchWithinFrame()
{
    rt::VisionSettings settings;
    settings.searchOffMainLoop = false;
    return settings;
}

// A frame of the main loop once the search in flight has finished: a search takes less than a
// frame at 60 Hz (`Searching`), so its result is taken by the next frame.
rt::ARFrame NextFrame(rt::VisionBackend& backend, std::span<const rt::ReferenceImage> library, int maxImages)
{
    backend.WaitForSearch();
    return backend.ProcessFrame(library, maxImages);
}

// The same with the wait left out of the time measured.
rt::ARFrame TimedFrame(benchmark::State& state, rt::VisionBackend& backend, std::span<const rt::ReferenceImage> library,
                       int maxImages)
{
    state.PauseTiming();
    backend.WaitForSearch();
    state.ResumeTiming();
    return backend.ProcessFrame(library, maxImages);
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

// Every frame searched: the scene shows a poster that is not in the library. `Searching` times
// the search itself (made within the frame, as the search thread makes it), `SearchingFrames`
// the main loop's frames meanwhile, the search on its own thread.
void SearchEveryFrame(benchmark::State& state, const rt::VisionSettings& settings)
{
    SetUp(state);
    const auto librarySize = static_cast<std::size_t>(state.range(0));
    const std::vector<rt::Texture> stranger = testing_support::PhotoPosters(testing_support::kPhotoPosters);
    auto camera = std::make_shared<ReplayCamera>(Pan(&stranger.back()));
    rt::VisionBackend backend(camera, settings);
    // The stranger is the last poster: a library that would hold it has one picture more instead.
    std::vector<rt::Texture> pictures = testing_support::PhotoPictures(librarySize < testing_support::kPhotoPosters ? librarySize : librarySize + 1);
    if (librarySize >= testing_support::kPhotoPosters) pictures.erase(pictures.begin() + testing_support::kPhotoPosters - 1);
    const Library library = Prepare(backend, std::move(pictures));
    std::int64_t seen = 0;
    for (auto _ : state) seen += static_cast<std::int64_t>(TimedFrame(state, backend, library.images, 4).images.size());
    if (seen != 0) state.SkipWithError("a poster not in the library was recognised");
    state.counters["searched"] = benchmark::Counter(static_cast<double>(backend.framesSearched()), benchmark::Counter::kAvgIterations);
}

void Searching(benchmark::State& state) { SearchEveryFrame(state, SearchWithinFrame()); }
void SearchingFrames(benchmark::State& state) { SearchEveryFrame(state, {}); }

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
    NextFrame(backend, library.images, maxImages);
    NextFrame(backend, library.images, maxImages);
    const std::int64_t searchedBefore = backend.framesSearched();
    std::int64_t seen = 0;
    for (auto _ : state) seen += static_cast<std::int64_t>(TimedFrame(state, backend, library.images, maxImages).images.size());
    if (seen != state.iterations()) state.SkipWithError("the poster was not followed in every frame");
    state.counters["searched"] =
        benchmark::Counter(static_cast<double>(backend.framesSearched() - searchedBefore), benchmark::Counter::kAvgIterations);
}

// The measure of a 640 x 480 frame's smear that decides whether the search tries the pictures'
// smeared copies.
void MeasuringTheSmear(benchmark::State& state)
{
    SetUp(state);
    const rt::Texture stranger = testing_support::PhotoPoster(testing_support::kPhotoPosters - 1);
    const rt::CameraFrame frame = Pan(&stranger).front();
    const cv::Mat grey(frame.height, frame.width, CV_8UC1, const_cast<std::uint8_t*>(frame.grey.data()));
    for (auto _ : state) benchmark::DoNotOptimize(rt::FrameSmear(grey));
}
BENCHMARK(MeasuringTheSmear)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(Searching)->Arg(3)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchingFrames)->Arg(3)->Arg(20)->Arg(100)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(Following)->Args({3, 1})->Args({20, 1})->Args({3, 4})->Args({20, 4})->Args({100, 16})->Unit(benchmark::kMillisecond);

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
            for (int frame = 0; frame < 3; ++frame) strangers += static_cast<int>(NextFrame(backend, library.images, 4).images.size());
            for (std::size_t index = 0; index < posters.size(); ++index) {
                const auto seenNow = [&](const rt::Pose& truth, float& error) {
                    for (const rt::ImageObservation& seen : NextFrame(backend, library.images, 4).images)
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
                        NextFrame(backend, library.images, 4);
                    }
                // First seen at 35 degrees, then turned 2 degrees a frame to 57.
                const std::size_t placed = camera->Place(posters[index], Facing({0.0f, 0.0f, 0.6f}, 35.0f), kPoster);
                NextFrame(backend, library.images, 4);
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
                NextFrame(backend, library.images, 4);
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

// ---- The views a visitor sees, through a phone's camera, beside the plain OpenCV recogniser ----

constexpr float kSmallPoster = 0.25f;  // metres, square
constexpr int kMaxImages = 16;  // moving images the tracker asks to follow
// Corners within this many pixels of the truth are right; further than kWrong off, wrong.
constexpr float kRight = 4.0f;
constexpr float kWrong = 10.0f;

using Corners = std::array<cv::Point2f, 4>;

// The corners (top left, top right, bottom right, bottom left) of a picture `size` metres large
// at `pose`, seen by a camera at the origin; `inset` is where, on the picture, a smaller
// rectangle lies (fractions of its width and height from the top left).
Corners CornersAt(const rt::Pose& pose, glm::vec2 size, const rt::CameraIntrinsics& k, cv::Rect2f inset = {0, 0, 1, 1})
{
    const float xs[] = {inset.x, inset.x + inset.width, inset.x + inset.width, inset.x};
    const float ys[] = {inset.y, inset.y, inset.y + inset.height, inset.y + inset.height};
    Corners corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec3 local((xs[i] - 0.5f) * size.x, 0.0f, (0.5f - ys[i]) * size.y);
        const glm::vec3 p = pose.position + pose.rotation * local;
        corners[i] = {k.fx * p.x / p.z + k.cx, -k.fy * p.y / p.z + k.cy};
    }
    return corners;
}

float Apart(const Corners& a, const Corners& b)
{
    float largest = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) largest = std::max(largest, static_cast<float>(cv::norm(a[i] - b[i])));
    return largest;
}

// A phone's camera: exposure and tone a little off, sensor noise, compression, at times a
// little out of focus; each view draws its own.
rt::CameraDegradation PhoneCamera(std::mt19937& random)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    rt::CameraDegradation camera;
    camera.exposure = 0.7f + 0.6f * unit(random);
    camera.gamma = 0.9f + 0.2f * unit(random);
    camera.readNoise = 2.0f;
    camera.shotNoise = 6.0f;
    camera.jpegQuality = 80;
    camera.defocus = unit(random) < 0.3f ? 0.7f : 0.0f;
    camera.seed = random();
    return camera;
}

// Light of a shop, a window or a lamp: a colour the camera's white balance did not take out,
// falling off across the poster.
struct Light {
    glm::vec3 gains;
    float falloff;
};
Light ShopLight(std::mt19937& random)
{
    constexpr glm::vec3 kColours[] = {{1.0f, 1.0f, 1.0f}, {1.15f, 1.0f, 0.75f}, {0.85f, 1.0f, 1.2f}, {1.1f, 1.05f, 0.9f}};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    return {kColours[random() % 4], 0.3f * unit(random)};
}

// The corners the tracker reports for picture `index` this frame, if it reports it.
struct Reported {
    std::optional<Corners> corners;
    int others = 0;  // other pictures reported
};
// Pictures that may be seen besides the one watched (cut from the same photograph, in view with it).
using AlsoInView = std::function<bool(std::size_t)>;
Reported Report(rt::VisionBackend& backend, const Library& library, std::size_t index, glm::vec2 size,
                const rt::CameraIntrinsics& k, const AlsoInView& alsoInView = nullptr)
{
    Reported reported;
    for (const rt::ImageObservation& seen : NextFrame(backend, library.images, kMaxImages).images)
        if (seen.index == index && seen.state == rt::TrackingState::Tracking)
            reported.corners = CornersAt(seen.pose, size, k);
        else if (seen.state == rt::TrackingState::Tracking && !(alsoInView && alsoInView(seen.index)))
            ++reported.others;
    return reported;
}

cv::Mat FrameOf(const rt::VisionBackend& backend)
{
    const rt::CameraFrame* frame = backend.cameraPicture();
    return cv::Mat(frame->height, frame->width, CV_8UC1, const_cast<std::uint8_t*>(frame->grey.data()));
}

// How often a view is placed right, by the tracker and by the plain recogniser, within three frames.
struct Tally {
    int views = 0, right = 0, wrong = 0, plainRight = 0, plainFound = 0;
    void Put(benchmark::State& state, const std::string& name) const
    {
        state.counters[name] = static_cast<double>(right) / std::max(views, 1);
        state.counters[name + "Plain"] = static_cast<double>(plainRight) / std::max(views, 1);
        state.counters[name + "Wrong"] = wrong;
        state.counters[name + "PlainAnywhere"] = static_cast<double>(plainFound) / std::max(views, 1);
    }
};

// Three frames of a view that has just come wholly into view (the poster drifting a millimetre
// a frame): whether the tracker and the plain recogniser place it right in one of them, and the
// frames in which the tracker reports a wrong pose or another picture.
void Watch(rt::VisionBackend& backend, bench_support::PlainOrbPipeline& plain, const Library& library, std::size_t index,
           rt::SimulatedCamera& camera, std::size_t placed, const rt::Pose& pose, glm::vec2 size, Tally& tally,
           cv::Rect2f inset = {0, 0, 1, 1}, glm::vec2 placedSize = {0, 0}, const AlsoInView& alsoInView = nullptr)
{
    bool right = false, plainRight = false, plainFound = false;
    for (int frame = 0; frame < 3; ++frame) {
        rt::Pose moved = pose;
        moved.position.x += 0.001f * static_cast<float>(frame);
        camera.Move(placed, moved);
        const glm::vec2 whole = placedSize.x > 0.0f ? placedSize : size;
        const Corners truth = CornersAt(moved, whole, camera.intrinsics(), inset);
        // The tracker reports the picture itself; where it is part of a larger one placed, the
        // picture's own pose is the part's.
        const Reported reported = Report(backend, library, index, size, camera.intrinsics(), alsoInView);
        if (reported.corners) {
            const float error = Apart(*reported.corners, truth);
            right = right || error <= kRight;
            if (error > kWrong) ++tally.wrong;
        }
        tally.wrong += reported.others;
        plain.SetFrame(FrameOf(backend));
        if (const auto corners = plain.Find(index)) {
            plainRight = plainRight || Apart(*corners, truth) <= kRight;
            plainFound = true;
        }
    }
    ++tally.views;
    tally.right += right ? 1 : 0;
    tally.plainRight += plainRight ? 1 : 0;
    tally.plainFound += plainFound ? 1 : 0;
}

struct HardView {
    const char* name;
    float distance, yawDegrees, blurPixels;
};
constexpr HardView kHardViews[] = {
    {"faceOn1.5m", 1.5f, 0.0f, 0.0f},  {"faceOn2.0m", 2.0f, 0.0f, 0.0f},   {"at0.6m50deg", 0.6f, 50.0f, 0.0f},
    {"at0.3m65deg", 0.3f, 65.0f, 0.0f}, {"blur9px1.0m", 1.0f, 0.0f, 9.0f},
};

// A 0.25 m poster of a library of `range(0)` (with 1, each poster in a library of its own), in
// front of each photographed scene, at each of kHardViews: somewhere in view, turned either way,
// tipped up to 5 degrees, in shop light, through a phone's camera. `<view>` is the part placed
// right (corners within 4 px) within 3 frames, `<view>Plain` the plain recogniser's, told which
// picture to look for (`<view>PlainAnywhere` the part it reports anywhere); `<view>Wrong` counts frames with a wrong pose (a corner more than 10 px
// off) or another picture reported as tracked. `strangers` counts reports in 9 frames a scene
// without a poster (the tracker; `strangersPlain` for the plain recogniser over the library).
void HardViews(benchmark::State& state)
{
    SetUp(state);
    const auto librarySize = static_cast<std::size_t>(state.range(0));
    const std::vector<rt::Texture> posters = testing_support::PhotoPosters(testing_support::kPhotoPosters);
    for (auto _ : state) {
        std::mt19937 random(18);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::array<Tally, std::size(kHardViews)> tallies;
        int strangers = 0, strangersPlain = 0;
        const std::size_t groups = librarySize == 1 ? posters.size() : 1;
        for (std::size_t group = 0; group < groups; ++group) {
            auto camera = std::make_shared<rt::SimulatedCamera>();
            rt::VisionBackend backend(camera);
            const Library library = Prepare(
                backend, librarySize == 1 ? std::vector<rt::Texture>{posters[group]} : testing_support::PhotoPosters(librarySize),
                kSmallPoster);
            bench_support::PlainOrbPipeline plain;
            for (const rt::Texture& poster : library.posters) plain.Add(poster);
            for (std::size_t scene = 0; scene < testing_support::kPhotoScenes; ++scene) {
                const rt::Texture backdrop = testing_support::PhotoScene(scene);
                camera->SetBackdrop(backdrop);
                camera->degradation = PhoneCamera(random);
                for (int frame = 0; frame < 3; ++frame) {
                    camera->devicePose.rotation = glm::angleAxis(glm::radians(2.0f * static_cast<float>(frame)), glm::vec3(0, 1, 0));
                    strangers += static_cast<int>(NextFrame(backend, library.images, kMaxImages).images.size());
                    plain.SetFrame(FrameOf(backend));
                    for (std::size_t i = 0; i < plain.size(); ++i) strangersPlain += plain.Find(i) ? 1 : 0;
                }
                camera->devicePose = {};
                for (std::size_t index = 0; index < library.posters.size(); ++index)
                    for (std::size_t view = 0; view < std::size(kHardViews); ++view) {
                        const HardView& hard = kHardViews[view];
                        const Light light = ShopLight(random);
                        camera->SetBackdrop(rt::Illuminated(backdrop, light.gains));
                        camera->degradation = PhoneCamera(random);
                        const float angle = unit(random) * glm::pi<float>();
                        camera->degradation.motionBlur = hard.blurPixels * glm::vec2(std::cos(angle), std::sin(angle));
                        const float yaw = hard.yawDegrees * (unit(random) < 0.0f ? -1.0f : 1.0f);
                        const glm::vec3 at(0.12f * unit(random) * hard.distance, 0.08f * unit(random) * hard.distance, hard.distance);
                        const rt::Pose pose = Facing(at, yaw, 5.0f * unit(random));
                        const std::size_t placed =
                            camera->Place(rt::Illuminated(library.posters[index], light.gains, light.falloff), pose, kSmallPoster);
                        Watch(backend, plain, library, index, *camera, placed, pose, {kSmallPoster, kSmallPoster}, tallies[view]);
                        camera->Remove(placed);
                        NextFrame(backend, library.images, kMaxImages);
                    }
            }
        }
        for (std::size_t view = 0; view < std::size(kHardViews); ++view) tallies[view].Put(state, kHardViews[view].name);
        state.counters["strangers"] = strangers;
        state.counters["strangersPlain"] = strangersPlain;
    }
}

BENCHMARK(HardViews)->Arg(1)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

// Pairs of photographs: a poster cut from a photograph (the picture added), and the whole
// photograph seen again from another angle, in other light, or both (the second photograph, the
// poster in its own surroundings), through a phone's camera; the truth is where the poster lies
// in the photograph. The library holds the 20 posters. `pairs` of each kind; `<kind>` the part
// placed right within 3 frames, `<kind>Plain` the plain recogniser's, `<kind>Wrong` the wrong
// frames, `missedFoundByPlain` the pairs the plain recogniser places right and the tracker not.
void PhotographPairs(benchmark::State& state)
{
    SetUp(state);
    struct Kind {
        const char* name;
        float yawDegrees, tiltDegrees;
        Light light;
        float exposure;
    };
    const Kind kinds[] = {
        {"viewpoint", 40.0f, 10.0f, {{1.0f, 1.0f, 1.0f}, 0.0f}, 1.0f},
        {"light", 8.0f, 0.0f, {{1.25f, 1.0f, 0.6f}, 0.5f}, 0.6f},
        {"both", -30.0f, -15.0f, {{0.8f, 1.0f, 1.3f}, 0.35f}, 1.3f},
    };
    constexpr std::size_t kPhotographs = 9;  // posters 0 to 8 are of nine photographs
    for (auto _ : state) {
        std::mt19937 random(1812);
        auto camera = std::make_shared<rt::SimulatedCamera>();
        rt::VisionBackend backend(camera);
        const Library library = Prepare(backend, testing_support::PhotoPosters(testing_support::kPhotoPosters), kSmallPoster);
        bench_support::PlainOrbPipeline plain;
        for (const rt::Texture& poster : library.posters) plain.Add(poster);
        camera->SetBackdrop(testing_support::PhotoScene(1));
        std::array<Tally, std::size(kinds)> tallies;
        int missedFoundByPlain = 0;
        std::vector<std::string> photographOf;
        for (std::size_t i = 0; i < library.posters.size(); ++i)
            photographOf.push_back(testing_support::PhotographOfPoster(i).photograph.name);
        for (std::size_t index = 0; index < kPhotographs; ++index) {
            const testing_support::PosterPhotograph photograph = testing_support::PhotographOfPoster(index);
            const float width = kSmallPoster / photograph.width;
            const float height = width * static_cast<float>(photograph.photograph.height) / static_cast<float>(photograph.photograph.width);
            for (std::size_t k = 0; k < std::size(kinds); ++k) {
                const Kind& kind = kinds[k];
                camera->degradation = PhoneCamera(random);
                camera->degradation.exposure *= kind.exposure;
                // The poster's centre 0.6 m ahead; the photograph around it.
                rt::Pose pose = Facing({0.0f, 0.0f, 0.6f}, kind.yawDegrees, kind.tiltDegrees);
                const glm::vec3 posterInPhotograph((photograph.left + 0.5f * photograph.width - 0.5f) * width, 0.0f,
                                                   (0.5f - photograph.top - 0.5f * photograph.height) * height);
                pose.position -= pose.rotation * posterInPhotograph;
                const std::size_t placed = camera->Place(
                    rt::Illuminated(photograph.photograph, kind.light.gains, kind.light.falloff), pose, width);
                const Tally before = tallies[k];
                Watch(backend, plain, library, index, *camera, placed, pose, {kSmallPoster, kSmallPoster}, tallies[k],
                      {photograph.left, photograph.top, photograph.width, photograph.height}, {width, height},
                      [&](std::size_t other) { return photographOf[other] == photographOf[index]; });
                if (tallies[k].plainRight > before.plainRight && tallies[k].right == before.right) ++missedFoundByPlain;
                camera->Remove(placed);
                NextFrame(backend, library.images, kMaxImages);
            }
        }
        for (std::size_t k = 0; k < std::size(kinds); ++k) tallies[k].Put(state, kinds[k].name);
        state.counters["pairs"] = static_cast<double>(kPhotographs);
        state.counters["missedFoundByPlain"] = missedFoundByPlain;
    }
}

BENCHMARK(PhotographPairs)->Iterations(1)->Unit(benchmark::kSecond);

// Frames until a poster that has come wholly into view (0.25 m, 0.8 m away, 20 degrees
// off-axis, through a phone's camera) is reported, with `range(0)` pictures in the library:
// the largest over the posters, the mean, and the part found within 3 frames (at most 8 tried).
void FirstSighting(benchmark::State& state)
{
    SetUp(state);
    const auto librarySize = static_cast<std::size_t>(state.range(0));
    const std::vector<rt::Texture> posters = testing_support::PhotoPosters(testing_support::kPhotoPosters);
    for (auto _ : state) {
        std::mt19937 random(3);
        int largest = 0, sum = 0, within3 = 0, views = 0;
        const std::size_t groups = librarySize == 1 ? posters.size() : 1;
        for (std::size_t group = 0; group < groups; ++group) {
            auto camera = std::make_shared<rt::SimulatedCamera>();
            rt::VisionBackend backend(camera);
            const Library library = Prepare(
                backend, librarySize == 1 ? std::vector<rt::Texture>{posters[group]} : testing_support::PhotoPictures(librarySize),
                kSmallPoster);
            camera->SetBackdrop(testing_support::PhotoScene(2));
            const std::size_t inView = std::min(library.posters.size(), posters.size());
            for (std::size_t index = 0; index < inView; ++index) {
                camera->degradation = PhoneCamera(random);
                const std::size_t placed =
                    camera->Place(library.posters[index], Facing({0.05f, 0.02f, 0.8f}, 20.0f, 0.0f), kSmallPoster);
                int frames = 1;
                while (frames <= 8 && !Report(backend, library, index, {kSmallPoster, kSmallPoster}, camera->intrinsics()).corners)
                    ++frames;
                largest = std::max(largest, frames);
                sum += frames;
                within3 += frames <= 3 ? 1 : 0;
                ++views;
                camera->Remove(placed);
                NextFrame(backend, library.images, kMaxImages);
                NextFrame(backend, library.images, kMaxImages);
            }
        }
        state.counters["framesLargest"] = largest;
        state.counters["framesMean"] = static_cast<double>(sum) / views;
        state.counters["within3"] = static_cast<double>(within3) / views;
    }
}

BENCHMARK(FirstSighting)->Arg(1)->Arg(20)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
