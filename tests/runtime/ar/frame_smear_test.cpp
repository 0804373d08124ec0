// The measure of a frame's smear that decides whether the search tries the pictures' smeared
// copies: frames of a photographed scene with a poster, sharp or smeared, through a camera.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>
#include <opencv2/core.hpp>

#include "runtime/ar/camera_degradation.h"
#include "runtime/ar/frame_smear.h"
#include "runtime/ar/simulated_camera.h"
#include "support/test_photographs.h"
#include "vision_fixture.h"

namespace {

// A phone's camera: its sensor's noise and compression, optionally out of focus and smeared.
rt::CameraDegradation Phone(float defocus, glm::vec2 smear)
{
    return {.defocus = defocus, .motionBlur = smear, .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80, .seed = 5};
}

glm::vec2 Smear(float pixels, float degrees)
{
    return pixels * glm::vec2(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)));
}

TEST(FrameSmear, ASmearedFrameIsToldFromASharpOne)
{
    struct Case {
        const char* what;
        rt::CameraDegradation camera;
        bool smeared;
    };
    const Case cases[] = {
        {"sharp, without noise", {}, false},
        {"through a phone's camera", Phone(0.0f, {}), false},
        {"through a phone's camera, out of focus", Phone(0.7f, {}), false},
        {"9 px across", Phone(0.0f, Smear(9.0f, 0.0f)), true},
        {"9 px at 45 degrees", Phone(0.0f, Smear(9.0f, 45.0f)), true},
        {"9 px up", Phone(0.0f, Smear(9.0f, 90.0f)), true},
        {"9 px at 120 degrees, out of focus", Phone(0.7f, Smear(9.0f, 120.0f)), true},
        {"9 px at 160 degrees", Phone(0.0f, Smear(9.0f, 160.0f)), true},
    };
    rt::SimulatedCamera camera;
    camera.SetBackdrop(testing_support::PhotoScene(2));
    camera.Place(testing_support::PhotoPoster(0), ar_test::Facing({0.05f, 0.0f, 1.0f}, 10.0f), 0.25f);
    for (const Case& c : cases) {
        camera.degradation = c.camera;
        rt::CameraFrame frame;
        ASSERT_TRUE(camera.NextFrame(frame));
        const cv::Mat grey(frame.height, frame.width, CV_8UC1, frame.grey.data());
        EXPECT_EQ(rt::LooksSmeared(grey), c.smeared) << c.what << ": " << rt::FrameSmear(grey);
    }
}

TEST(FrameSmear, AFlatOrTinyFrameIsNotSmeared)
{
    EXPECT_EQ(rt::FrameSmear(cv::Mat(480, 640, CV_8UC1, cv::Scalar(90))), 0.0f);
    EXPECT_EQ(rt::FrameSmear(cv::Mat(4, 4, CV_8UC1, cv::Scalar(90))), 0.0f);
}

}  // namespace
