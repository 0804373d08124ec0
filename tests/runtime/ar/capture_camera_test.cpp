/*
 * Films pictures with a simulated camera, writes the frames to a video file and plays that file
 * back through the capture camera into the vision backend, so the tracked poses can be compared
 * with the positions used for filming. The backend is installed before pictures are added to the
 * library. After that each tick takes the next video frame, which ties the tick count to the frame
 * index. The last test reads the camera directly, without a tracker.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "runtime/ar/capture_camera.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "support/temp_dir.h"
#include "support/test_photographs.h"
#include "support/test_pictures.h"
#include "support/test_video.h"
#include "vision_fixture.h"

namespace {

class CaptureCameraTest : public ar_test::ARFixture {
protected:
    // Three frames of a simulated camera looking at `picture` half a metre ahead.
    std::filesystem::path WriteVideoOf(const rt::Texture& picture, glm::vec3 position)
    {
        rt::SimulatedCamera camera;
        // The turn of -90 degrees about x stands the flat picture up so that it faces the camera.
        camera.Place(picture, {position, glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))}, 0.25f);
        std::vector<rt::CameraFrame> frames(3);
        for (auto& frame : frames) camera.NextFrame(frame);
        const auto file = folder.path() / "seen.avi";
        testing_support::WriteVideo(file, frames);
        return file;
    }
    // A member, so that the folder is still there while the camera reads the file after
    // WriteVideoOf has returned.
    testing_support::TempDir folder;
};

TEST_F(CaptureCameraTest, APictureInAVideoFileIsTrackedUntilTheFileEnds)
{
    const rt::Texture picture = testing_support::FeatureRichPicture(51);
    const glm::vec3 truth(0.03f, 0.02f, 0.5f);
    std::shared_ptr<rt::CaptureCamera> camera = rt::CaptureCamera::OpenFile(WriteVideoOf(picture, truth), false);
    ASSERT_NE(camera, nullptr);
    Install(std::make_shared<rt::VisionBackend>(camera, ar_test::SearchWithinFrame()));
    ASSERT_EQ(Add(picture, "A"), rt::AddReferenceImageJobStatus::Success);

    // Uses up the three frames of the file. The single tick further down then finds no frame, and
    // as the file does not loop, the session drops back to initializing.
    Tick(3);
    const rt::ARTrackedImage* image = tracker->Find(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->trackingState, rt::TrackingState::Tracking);
    EXPECT_LT(glm::distance(image->transform().position(), truth), 0.02f) << "JPEG frames, 60 degrees field of view";
    Tick();
    EXPECT_EQ(rt::ARSession::state(), rt::ARSessionState::SessionInitializing) << "the file has ended";
}

// A video of a photographed poster hung in front of a photographed scene, moving 2 to 5 pixels
// a frame with a shake, smeared along its motion: followed in every frame without searching the
// library every frame.
TEST_F(CaptureCameraTest, AShakenPhotographedPosterInAVideoIsFollowed)
{
    const std::vector<rt::Texture> posters = testing_support::PhotoPosters(3);
    rt::SimulatedCamera filming;
    filming.SetBackdrop(testing_support::PhotoScene(2));
    // At distance z one pixel covers z / fx metres, so the shakes can be given in pixels and
    // turned into positions at 0.6 m.
    const float metresPerPixel = 0.6f / filming.intrinsics().fx;
    // The right-hand rotation applies first: the poster is stood up, then turned 20 degrees about
    // the vertical axis, so it is seen at a slant.
    const glm::quat facing = glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    const std::size_t poster = filming.Place(posters[1], {{0, 0, 0.6f}, facing}, 0.3f);
    const glm::vec2 shakes[] = {{0, 0}, {4, 1}, {5, -2}, {3, 2}, {5, 0}, {4, -3}, {2, 4}, {5, -2}};
    std::vector<glm::vec3> truth;
    std::vector<rt::CameraFrame> frames(std::size(shakes));
    glm::vec2 shaken{0.0f};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The shakes add up. After the third entry the offset is (0 + 4 + 5, 0 + 1 - 2) = (9, -1)
        // pixels. Image y points down and world y up, hence the minus sign below, which puts the
        // poster 1 pixel above the centre line.
        shaken += shakes[i];
        truth.emplace_back(shaken.x * metresPerPixel, -shaken.y * metresPerPixel, 0.6f);
        filming.Move(poster, {truth.back(), facing});
        // The blur equals the step just made, as if the shutter were open for the whole move; the
        // first frame has no step and stays sharp.
        filming.degradation.motionBlur = shakes[i];
        filming.NextFrame(frames[i]);
    }
    const auto file = folder.path() / "shaken.avi";
    testing_support::WriteVideo(file, frames);

    auto backend = std::make_shared<rt::VisionBackend>(rt::CaptureCamera::OpenFile(file, false), ar_test::SearchWithinFrame());
    Install(backend);
    tracker->requestedMaxNumberOfMovingImages = 1;
    for (std::size_t i = 0; i < posters.size(); ++i) ASSERT_EQ(Add(posters[i], std::to_string(i), 0.3f), rt::AddReferenceImageJobStatus::Success);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Tick();
        // posters[1], the one that was filmed, was added second and so has index 1. The other two
        // are there to be told apart from it.
        const rt::ARTrackedImage* image = tracker->Find(1);
        ASSERT_NE(image, nullptr) << "frame " << i;
        EXPECT_EQ(image->trackingState, rt::TrackingState::Tracking) << "frame " << i;
        EXPECT_LT(glm::distance(image->transform().position(), truth[i]), 0.006f) << "frame " << i;
    }
    // Eight frames are played, so at least six must be followed from the previous pose without a
    // library search.
    EXPECT_LE(backend->framesSearched(), 2);
}

TEST_F(CaptureCameraTest, ALoopingFileStartsOverAndAMissingOneIsRefused)
{
    std::shared_ptr<rt::CaptureCamera> camera =
        rt::CaptureCamera::OpenFile(WriteVideoOf(testing_support::FeatureRichPicture(52), {0, 0, 0.5f}), true);
    ASSERT_NE(camera, nullptr);
    rt::CameraFrame frame;
    // Seven reads of a three-frame file go through it twice and start a third round, so the wrap
    // is crossed two times.
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(camera->NextFrame(frame)) << "frame " << i;
    EXPECT_EQ(frame.width, 640);
    // One grey value per pixel, with no padding at the row ends.
    EXPECT_EQ(frame.grey.size(), 640u * 480u);
    EXPECT_EQ(rt::CaptureCamera::OpenFile(folder.path() / "none.avi", true), nullptr);
}

}  // namespace
