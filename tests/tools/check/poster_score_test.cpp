/*
 * Holds the poster score against what the vision backend really recognises, using pictures rich in
 * detail and pictures that are flat or repetitive. Each picture is scored directly, and for the
 * comparison it is also turned into a texture, prepared as a reference image and shown to a
 * simulated camera from eight views. The tests need the two groups to stay apart in both measures:
 * the lowest score of the rich group must lie above every score of the other, and so must its
 * fewest recognised views for pictures the scorer accepts. The last test looks at the drawing that
 * comes with a score.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <opencv2/imgcodecs.hpp>

#include "check/poster_score.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "support/test_pictures.h"
#include "test_posters.h"
#include "tools/content/generated_event.h"

namespace {

using namespace check_tests;

// Used both for the reference image and for placing the picture before the camera. The two must
// agree, or the backend would be told a different size from the one it sees.
constexpr float kWidth = 0.25f;

struct Named {
    std::string name;
    cv::Mat picture;
};

// Expects three channels in OpenCV's blue-green-red order. The conversion allocates a new image
// whose rows lie without gaps, which is what allows copying total() * 4 bytes in one go.
rt::Texture ToTexture(const cv::Mat& bgr)
{
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    rt::Texture texture;
    texture.width = rgba.cols;
    texture.height = rgba.rows;
    texture.pixels.assign(rgba.data, rgba.data + rgba.total() * 4);
    return texture;
}

// A picture standing upright in front of a camera at the origin that looks along z.
rt::Pose Facing(float distance, float yawDegrees, float tiltDegrees)
{
    // Turning by -90 degrees about x carries +y to -z, so a picture lying flat and facing up ends
    // up facing back to the camera at the origin.
    const glm::quat upright = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    // Quaternion products apply from the right: the picture is stood up first, then tilted about
    // x, then turned about y. The position is separate, so the angles do not change the distance.
    const glm::quat turned = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(tiltDegrees), glm::vec3(1, 0, 0));
    return {{0.0f, 0.0f, distance}, turned * upright};
}

// Of a few views, near and far, face-on and at an angle, how many the vision backend
// recognises the picture in within three frames: a picture found in fewer is found later, as
// the user has to come nearer or turn.
int ViewsRecognised(const cv::Mat& bgr)
{
    const rt::Texture texture = ToTexture(bgr);
    auto camera = std::make_shared<rt::SimulatedCamera>();
    // The search made within each frame, so that three frames are three searches however busy
    // the machine.
    rt::VisionSettings settings;
    settings.searchOffMainLoop = false;
    rt::VisionBackend backend(camera, settings);
    const rt::PreparedImage prepared = backend.PrepareImage(texture, kWidth);
    // A picture the backend refuses counts as recognised in none of the views.
    if (prepared.status != rt::AddReferenceImageJobStatus::Success) return 0;
    // The height follows the picture's proportions: 480 by 360 pixels gives 0.25 * 360 / 480 =
    // 0.1875. Multiplying by the float first keeps the division from being done in integers.
    const std::vector<rt::ReferenceImage> library{{"poster", {kWidth, kWidth * texture.height / texture.width}, 0, prepared.data}};
    int recognised = 0;
    for (const rt::Pose& view : {Facing(0.4f, 0, 0), Facing(0.7f, 0, 0), Facing(1.0f, 0, 0), Facing(1.3f, 0, 0),
                                 Facing(0.5f, 40, 0), Facing(0.5f, 0, 35), Facing(0.8f, -30, 20), Facing(0.9f, 45, 0)}) {
        // Each view's picture is removed before the next is placed, so the camera has one picture
        // before it at a time.
        const std::size_t placed = camera->Place(texture, view, kWidth);
        for (int frame = 0; frame < 3; ++frame) {
            const rt::ARFrame seen = backend.ProcessFrame(library, 1);
            if (!seen.images.empty() && seen.images[0].state == rt::TrackingState::Tracking) {
                ++recognised;
                // Leaves after the first hit, so a view adds at most one and the result lies
                // between 0 and 8.
                break;
            }
        }
        camera->Remove(placed);
    }
    return recognised;
}

class PosterScores : public content_tests::GeneratedEvent {
protected:
    static std::vector<Named> RealLike()
    {
        std::vector<Named> pictures;
        // imread reports a missing or unreadable file by returning an empty image, not by
        // throwing.
        for (const char* name : {"poster_forest", "poster_ocean", "poster_city"})
            pictures.push_back({name, cv::imread((Root() / "files" / "posters" / (std::string(name) + ".jpg")).string())});
        for (std::uint32_t seed : {1u, 2u, 3u})
            pictures.push_back({"feature-rich " + std::to_string(seed), FromTexture(testing_support::FeatureRichPicture(seed))});
        return pictures;
    }
    static std::vector<Named> Weak()
    {
        return {{"checkerboard", Checkerboard()}, {"logo on a plain field", LogoOnPlainField()}, {"gradient", Gradient()}};
    }
};

TEST_F(PosterScores, RealLikePicturesScoreAboveFlatAndRepetitiveOnes)
{
    int lowestRealLike = 100;
    for (const Named& real : RealLike()) {
        const check::PosterScore score = check::ScorePoster(real.picture);
        EXPECT_TRUE(score.accepted) << real.name;
        EXPECT_GE(score.score, check::kWeakPosterScore) << real.name;
        lowestRealLike = std::min(lowestRealLike, score.score);
    }
    for (const Named& weak : Weak()) {
        const check::PosterScore score = check::ScorePoster(weak.picture);
        EXPECT_LT(score.score, check::kWeakPosterScore) << weak.name;
        EXPECT_LT(score.score, lowestRealLike) << weak.name;
    }
    EXPECT_FALSE(check::ScorePoster(Gradient()).accepted) << "a gradient has no corners at all";
    EXPECT_LT(check::ScorePoster(Checkerboard()).distinct, 0.1) << "every corner of a checkerboard looks like the others";
}

TEST_F(PosterScores, AgreeWithTheTracker)
{
    // Starts at the number of views, the highest ViewsRecognised can return.
    int fewestForRealLike = 8;
    for (const Named& real : RealLike()) fewestForRealLike = std::min(fewestForRealLike, ViewsRecognised(real.picture));
    EXPECT_GE(fewestForRealLike, 3) << "pictures that score high are found near and face-on at least";
    for (const Named& weak : Weak()) {
        const check::PosterScore score = check::ScorePoster(weak.picture);
        ASSERT_LT(score.score, check::kWeakPosterScore) << weak.name;
        // A picture the scorer does not accept has no place in the comparison. For the others the
        // count must be strictly lower than that of the worst rich picture.
        if (!score.accepted) continue;
        EXPECT_LT(ViewsRecognised(weak.picture), fewestForRealLike)
            << weak.name << " scores low, so the tracker finds it late or not at all";
    }
}

TEST_F(PosterScores, MarksShowThePictureAsTheTrackerSeesItWithItsWeakCells)
{
    const check::PosterScore logo = check::ScorePoster(LogoOnPlainField());
    ASSERT_EQ(logo.marks.type(), CV_8UC3);
    EXPECT_EQ(logo.marks.size(), cv::Size(480, 360)) << "scaled to the tracker's 480 pixels";
    // A corner of the plain field holds no feature, so it is shaded red.
    const cv::Vec3b corner = logo.marks.at<cv::Vec3b>(5, 5);
    // Channels are blue, green, red, so this asks for red well above green. The sum is computed as
    // an int and does not wrap at 255.
    EXPECT_GT(corner[2], corner[1] + 40);
}

}  // namespace
