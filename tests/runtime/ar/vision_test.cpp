/*
 * Compares what the tracker reports with the poses at which pictures were really placed before a
 * simulated camera. Each test adds pictures to the library, places some in the scene and ticks;
 * the results are then read from the tracker by index or from the reports gathered per frame. The
 * camera's device pose and the picture's place are set before the tick, because the tick is what
 * looks at them. A second fixture repeats the pose check with cameras of other intrinsics.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "support/test_pictures.h"
#include "vision_fixture.h"

namespace {

using rt::TrackingState;
using testing_support::FeatureRichPicture;

constexpr float kWidth = 0.25f;

using VisionTest = ar_test::VisionFixture;
using ar_test::AngleDegrees;
using ar_test::Facing;

TEST_F(VisionTest, APictureAtAKnownPoseIsTrackedThere)
{
    struct Case {
        const char* what;
        rt::Pose devicePose;
        rt::Pose picture;
    };
    // The third case puts the picture at (0.02, 0, 0.5) as seen from the device and carries it
    // into the world by the device's turn and position, to about (0.49, 1.2, 0.263). Poses
    // reported relative to the camera would miss it.
    const glm::quat deviceTurn = glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0));
    const Case cases[] = {
        {"straight ahead", {}, Facing({0, 0, 0.5f})},
        {"turned and tilted", {}, Facing({0.05f, -0.03f, 0.5f}, 25.0f, 15.0f)},
        {"device moved and turned", {{0.3f, 1.2f, -0.2f}, deviceTurn},
         {glm::vec3(0.3f, 1.2f, -0.2f) + deviceTurn * glm::vec3(0.02f, 0.0f, 0.5f), deviceTurn * Facing({}).rotation}},
    };
    const rt::Texture picture = FeatureRichPicture(11);
    ASSERT_EQ(Add(picture, "A", kWidth), rt::AddReferenceImageJobStatus::Success);
    for (const Case& c : cases) {
        camera->devicePose = c.devicePose;
        const std::size_t placed = camera->Place(picture, c.picture, kWidth);
        Tick();
        const rt::ARTrackedImage* image = tracker->Find(0);
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_EQ(image->trackingState, TrackingState::Tracking) << c.what;
        EXPECT_LT(glm::distance(image->transform().position(), c.picture.position), 0.02f) << c.what;
        // AngleDegrees takes the absolute value of the dot product, so a quaternion and its
        // negative, which are the same rotation, differ by 0 degrees.
        EXPECT_LT(AngleDegrees(image->transform().rotation(), c.picture.rotation), 3.0f) << c.what;
        // Without this the next case would show the same picture twice.
        camera->Remove(placed);
    }
}

TEST_F(VisionTest, APictureNotInTheLibraryIsNotReported)
{
    Add(FeatureRichPicture(21), "A", kWidth);
    camera->Place(FeatureRichPicture(22), Facing({0, 0, 0.5f}), kWidth);
    Tick(3);
    EXPECT_TRUE(reports.empty());
}

TEST_F(VisionTest, APictureOutOfViewIsNoLongerTracked)
{
    Add(FeatureRichPicture(31), "A", kWidth);
    const std::size_t placed = camera->Place(FeatureRichPicture(31), Facing({0, 0, 0.5f}), kWidth);
    Tick();
    ASSERT_EQ(reports.size(), 1u);
    // At 2 m sideways and 0.5 m ahead the picture is about 76 degrees off the viewing axis.
    camera->Move(placed, Facing({2.0f, 0, 0.5f}));
    Tick();
    ASSERT_EQ(reports.size(), 2u);
    // The lost picture is not dropped: it comes as an update whose state is Limited.
    EXPECT_EQ(reports[1].updatedStates, std::vector<TrackingState>{TrackingState::Limited});
}

TEST_F(VisionTest, OfTwoPicturesInTheLibraryOnlyTheOneSeenIsReported)
{
    Add(FeatureRichPicture(41), "A", kWidth);
    Add(FeatureRichPicture(42), "B", kWidth);
    camera->Place(FeatureRichPicture(42), Facing({-0.05f, 0, 0.6f}, -10.0f), kWidth);
    Tick(3);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].added, std::vector<std::string>{"B"});
    // Added and updated together count the pictures in a report, so a false match for "A" would
    // make two.
    for (const auto& report : reports) EXPECT_EQ(report.updated.size() + report.added.size(), 1u);
    EXPECT_EQ(tracker->Find(0), nullptr);
}

}  // namespace

namespace {

TEST_F(VisionTest, APictureAddedAgainUnderAnotherNameIsFoundAgain)
{
    // As a replay does: the picture found and the tracker switched off, the same pictures go
    // into the library once more under new names and the tracker is switched on again.
    Add(FeatureRichPicture(51), "first", kWidth);
    Add(FeatureRichPicture(52), "other", kWidth);
    camera->Place(FeatureRichPicture(51), Facing({0, 0, 0.5f}), kWidth);
    Tick(3);
    ASSERT_FALSE(reports.empty());
    ASSERT_EQ(reports[0].added, std::vector<std::string>{"first"});
    tracker->SetEnabled(false);
    Tick();
    Add(FeatureRichPicture(51), "again", kWidth);
    Add(FeatureRichPicture(52), "other again", kWidth);
    reports.clear();
    tracker->SetEnabled(true);
    Tick(3);
    // The name must turn up as added, not merely updated, in whichever report after the restart
    // has it.
    bool foundAgain = false;
    for (const auto& report : reports)
        foundAgain = foundAgain || std::find(report.added.begin(), report.added.end(), "again") != report.added.end();
    EXPECT_TRUE(foundAgain);
}

}  // namespace

namespace {

// The pose comes from the intrinsics each frame carries: cameras of another field of view, or
// whose centre is not the frame's, see a picture at its true pose.
struct CameraCase {
    const char* what;
    float fieldOfViewDegrees;
    glm::vec2 centre;
};

// Builds its own camera from the parameter, hence ARFixture as the base and not VisionFixture,
// whose SetUp makes a default camera.
class VisionIntrinsicsTest : public ar_test::ARFixture, public ::testing::WithParamInterface<CameraCase> {
protected:
    void SetUp() override
    {
        // Half the frame's height over the tangent of half the vertical angle: 45 degrees gives
        // about 579 pixels, 75 degrees about 313.
        const float focal = 240.0f / std::tan(glm::radians(GetParam().fieldOfViewDegrees) * 0.5f);
        camera = std::make_shared<rt::SimulatedCamera>(640, 480, rt::CameraIntrinsics{focal, focal, GetParam().centre.x, GetParam().centre.y});
        Install(std::make_shared<rt::VisionBackend>(camera, ar_test::SearchWithinFrame()));
    }
    std::shared_ptr<rt::SimulatedCamera> camera;
};

TEST_P(VisionIntrinsicsTest, ThePoseUsesTheIntrinsicsTheCameraReports)
{
    const rt::Texture picture = FeatureRichPicture(61);
    const rt::Pose truth = Facing({0.03f, 0.02f, 0.55f}, 30.0f, 10.0f);
    ASSERT_EQ(Add(picture, "A", kWidth), rt::AddReferenceImageJobStatus::Success);
    camera->Place(picture, truth, kWidth);
    Tick(3);
    const rt::ARTrackedImage* image = tracker->Find(0);
    ASSERT_NE(image, nullptr);
    // Tight enough to show wrong intrinsics: ignoring the 30 pixel shift of "offCentre" (focal
    // length about 416) would move the picture about 0.04 m sideways at 0.55 m.
    EXPECT_LT(glm::distance(image->transform().position(), truth.position), 0.005f);
    EXPECT_LT(AngleDegrees(image->transform().rotation(), truth.rotation), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, VisionIntrinsicsTest,
                         ::testing::Values(CameraCase{"narrow", 45.0f, {320.0f, 240.0f}}, CameraCase{"wide", 75.0f, {320.0f, 240.0f}},
                                           CameraCase{"offCentre", 60.0f, {350.0f, 220.0f}}),
                         [](const ::testing::TestParamInfo<CameraCase>& info) { return std::string(info.param.what); });

}  // namespace
