// What the camera stage does to a rendered frame, and the light a picture is seen in.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

#include <opencv2/core.hpp>

#include "runtime/ar/camera_degradation.h"
#include "runtime/assets/texture.h"

namespace {

using rt::CameraDegradation;

// 60 rows by 80 columns, 4800 pixels, which is plenty for the noise statistics below.
cv::Mat Flat(int grey) { return cv::Mat(60, 80, CV_8UC1, cv::Scalar(grey)); }

// One bright point in a dark frame.
cv::Mat Point()
{
    cv::Mat frame = Flat(0);
    // at() takes the row first, so this is x = 40, y = 30, far enough from the edges for a blur to
    // spread freely.
    frame.at<std::uint8_t>(30, 40) = 255;
    return frame;
}

// The width and height of the pixels a degradation lit around the point.
cv::Size Spread(const cv::Mat& frame)
{
    // The bounding box counts both end pixels, hence the + 1: an untouched point gives 1 x 1. A
    // frame with nothing lit gives 0 x 0.
    std::vector<cv::Point> lit;
    cv::findNonZero(frame, lit);
    if (lit.empty()) return {0, 0};
    cv::Point low = lit.front(), high = lit.front();
    for (const cv::Point& p : lit) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {high.x - low.x + 1, high.y - low.y + 1};
}

TEST(CameraDegradation, EachPartDoesWhatACameraDoes)
{
    struct Case {
        const char* what;
        CameraDegradation camera;
        cv::Mat frame;
        std::function<void(const cv::Mat&)> check;
    };
    // Expected means worked out: exposure 0.5 takes 200 to 100; gamma 2 takes 64 to 255 x sqrt(64
    // / 255), about 128; exposure 2 would take 200 to 400, which must stop at 255 instead of
    // wrapping round.
    const Case cases[] = {
        {"nothing", {}, Point(), [](const cv::Mat& out) { EXPECT_EQ(cv::countNonZero(out != Point()), 0); }},
        {"one stop under", {.exposure = 0.5f}, Flat(200), [](const cv::Mat& out) { EXPECT_NEAR(cv::mean(out)[0], 100.0, 1.0); }},
        {"a brighter tone curve", {.gamma = 2.0f}, Flat(64),
         [](const cv::Mat& out) { EXPECT_NEAR(cv::mean(out)[0], 255.0 * std::sqrt(64.0 / 255.0), 1.0); }},
        {"over-exposed clips", {.exposure = 2.0f}, Flat(200), [](const cv::Mat& out) { EXPECT_EQ(cv::countNonZero(out != 255), 0); }},
        {"horizontal smear of 9 px", {.motionBlur = {9.0f, 0.0f}}, Point(),
         [](const cv::Mat& out) {
             // The smear may touch one extra pixel at either end, and at most one neighbouring
             // row.
             EXPECT_GE(Spread(out).width, 9);
             EXPECT_LE(Spread(out).width, 11);
             EXPECT_LE(Spread(out).height, 2);
         }},
        {"out of focus", {.defocus = 3.0f}, Point(),
         [](const cv::Mat& out) {
             // A disc of radius 3 spans 2 x 3 + 1 = 7 pixels, give or take one, and equal sides
             // rule out a blur with a direction.
             EXPECT_GE(Spread(out).width, 6);
             EXPECT_LE(Spread(out).width, 8);
             EXPECT_EQ(Spread(out).height, Spread(out).width);
         }},
        {"read noise", {.readNoise = 4.0f}, Flat(128),
         [](const cv::Mat& out) {
             cv::Scalar mean, deviation;
             cv::meanStdDev(out, mean, deviation);
             // The noise must not shift the brightness: over 4800 pixels with deviation 4, the
             // mean itself strays by only about 0.06.
             EXPECT_NEAR(mean[0], 128.0, 0.5);
             EXPECT_NEAR(deviation[0], 4.0, 0.5);
         }},
        {"shot noise grows with the light", {.shotNoise = 8.0f}, Flat(255),
         [](const cv::Mat& out) {
             cv::Scalar mean, deviation;
             cv::meanStdDev(out, mean, deviation);
             EXPECT_GT(deviation[0], 3.0);  // clipped above white, so less than 8
             cv::Mat dark = Flat(16);
             rt::Degrade(dark, {.shotNoise = 8.0f}, 0);
             cv::meanStdDev(dark, mean, deviation);
             // The deviation follows the square root of the light: 8 x sqrt(16 / 255) is about 2,
             // a quarter of the value at full white.
             EXPECT_NEAR(deviation[0], 8.0 * std::sqrt(16.0 / 255.0), 0.5);
         }},
        {"JPEG blocks", {.jpegQuality = 10}, Point(),
         [](const cv::Mat& out) {
             EXPECT_GT(cv::countNonZero(out != Point()), 1);
             // Column 40 is 5 x 8, so the block covers columns 40 to 47 and rows 24 to 31.
             EXPECT_LE(Spread(out).width, 8);  // within the point's 8 x 8 block
         }},
    };
    for (const Case& c : cases) {
        // Degrade works in place and a cv::Mat copy shares its pixels, so without the clone the
        // case's own frame would be altered.
        cv::Mat frame = c.frame.clone();
        rt::Degrade(frame, c.camera, 0);
        ASSERT_EQ(frame.size(), c.frame.size()) << c.what;
        ASSERT_EQ(frame.type(), CV_8UC1) << c.what;
        SCOPED_TRACE(c.what);
        c.check(frame);
    }
}

TEST(CameraDegradation, NoiseIsDrawnAnewEachFrameAndTheSameEachRun)
{
    // The last argument of Degrade is the frame number. Seed and number together settle the noise:
    // 5 twice gives identical frames, and 6 gives a different one.
    const CameraDegradation camera{.readNoise = 3.0f, .seed = 7};
    cv::Mat first = Flat(100), again = Flat(100), next = Flat(100);
    rt::Degrade(first, camera, 5);
    rt::Degrade(again, camera, 5);
    rt::Degrade(next, camera, 6);
    EXPECT_EQ(cv::countNonZero(first != again), 0);
    // Two independent draws still round to the same grey in roughly one pixel of ten, so the test
    // asks for half the pixels to differ, not all.
    EXPECT_GT(cv::countNonZero(first != next), first.total() / 2);
}

TEST(CameraDegradation, ColouredLightChangesEachChannelAndFallsOff)
{
    // Eleven columns put the middle exactly at x = 5. With a fall-off of 0.5 the green 200 becomes
    // 200 x 0.75 = 150 there and 100 at x = 10, while the tint alone gives 240, 200 and 100 at x =
    // 0.
    rt::Texture picture;
    picture.width = 11;
    picture.height = 2;
    picture.pixels.assign(11 * 2 * 4, 200);
    const rt::Texture lit = rt::Illuminated(picture, {1.2f, 1.0f, 0.5f}, 0.5f);
    ASSERT_EQ(lit.pixels.size(), picture.pixels.size());
    const auto at = [&](int x, int c) { return lit.pixels[static_cast<std::size_t>(x * 4 + c)]; };
    EXPECT_EQ(at(0, 0), 240);
    EXPECT_EQ(at(0, 1), 200);
    EXPECT_EQ(at(0, 2), 100);
    EXPECT_EQ(at(0, 3), 200);  // alpha is not light
    EXPECT_EQ(at(10, 1), 100);  // half the light at the far edge
    EXPECT_EQ(at(5, 1), 150);
}

}  // namespace
