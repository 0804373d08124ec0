// One camera frame of the vision backend at 640 x 480 with three reference pictures in the
// library: the frame's features, matching against the pictures, and the pose of the one seen.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/core/platform_log.h"
#include "support/test_pictures.h"

namespace {

// Replays one rendered frame, so that only recognition is measured.
class StillCamera : public rt::CameraSource {
public:
    explicit StillCamera(rt::CameraFrame frame) : still(std::move(frame)) {}
    bool NextFrame(rt::CameraFrame& frame) override
    {
        frame = still;
        return true;
    }

private:
    rt::CameraFrame still;
};

rt::CameraFrame Render(const rt::Texture& picture)
{
    rt::SimulatedCamera camera;
    camera.Place(picture, {{0.02f, -0.01f, 0.5f}, glm::angleAxis(glm::radians(-80.0f), glm::vec3(1, 0, 0))}, 0.25f);
    rt::CameraFrame frame;
    camera.NextFrame(frame);
    return frame;
}

// With pictureInView the frame shows the second library picture, otherwise a picture that is
// not in the library (every candidate is matched and refused).
void Recognise(benchmark::State& state, bool pictureInView, bool align)
{
    rt::PlatformLog::SetEnabled(false);
    const rt::Texture pictures[] = {testing_support::FeatureRichPicture(1), testing_support::FeatureRichPicture(2),
                                    testing_support::FeatureRichPicture(3)};
    rt::VisionSettings settings;
    settings.alignPicture = align;
    rt::VisionBackend backend(std::make_shared<StillCamera>(Render(pictureInView ? pictures[1] : testing_support::FeatureRichPicture(9))), settings);
    std::vector<rt::ReferenceImage> library;
    for (const rt::Texture& picture : pictures)
        library.push_back({picture.name, {0.25f, 0.1875f}, library.size(), backend.PrepareImage(picture, 0.25f).data});

    std::int64_t seen = 0;
    for (auto _ : state) seen += static_cast<std::int64_t>(backend.ProcessFrame(library, 4).images.size());
    if (pictureInView && seen != state.iterations()) state.SkipWithError("the picture in view was not recognised");
    if (!pictureInView && seen != 0) state.SkipWithError("a picture not in the library was recognised");
}

BENCHMARK_CAPTURE(Recognise, PictureInViewAligned, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recognise, PictureInViewFeaturesOnly, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recognise, UnknownPictureInView, false, true)->Unit(benchmark::kMillisecond);

}  // namespace
