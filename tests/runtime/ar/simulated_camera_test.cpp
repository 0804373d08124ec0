// The simulated camera's sampling of a poster: from its pyramid, a poster far away looks as the
// whole picture brought down to its size does.
#include <cmath>
#include <cstdlib>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "runtime/ar/simulated_camera.h"
#include "runtime/assets/texture.h"
#include "support/test_pictures.h"

namespace {

// The picture brought down to `side` pixels wide in one step, as RGBA again.
rt::Texture Reduced(const rt::Texture& picture, int side)
{
    const cv::Mat rgba(picture.height, picture.width, CV_8UC4, const_cast<std::uint8_t*>(picture.pixels.data()));
    cv::Mat small;
    cv::resize(rgba, small, cv::Size(side, side * picture.height / picture.width), 0, 0, cv::INTER_AREA);
    rt::Texture reduced;
    reduced.width = small.cols;
    reduced.height = small.rows;
    reduced.pixels.assign(small.datastart, small.dataend);
    return reduced;
}

// The mean grey difference over the pixels where either frame shows more than the background.
double MeanDifference(const rt::CameraFrame& a, const rt::CameraFrame& b, std::uint8_t background)
{
    double sum = 0.0;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < a.grey.size(); ++i) {
        if (a.grey[i] == background && b.grey[i] == background) continue;
        sum += std::abs(int(a.grey[i]) - int(b.grey[i]));
        ++shown;
    }
    return shown ? sum / static_cast<double>(shown) : 255.0;
}

TEST(SimulatedCameraTest, APosterFarAwayLooksAsTheWholePictureBroughtDownToItsSize)
{
    const rt::Texture poster = testing_support::FeatureRichPicture(5, 2048, 1536);
    // Face-on at these distances the 0.3 m poster is about 415, 125 and 83 pixels wide.
    for (const float distance : {0.3f, 1.0f, 1.5f}) {
        SCOPED_TRACE(distance);
        rt::Pose pose;
        pose.position = {0.0f, 0.0f, distance};
        pose.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
        rt::SimulatedCamera fromPyramid, fromWhole;
        fromPyramid.Place(poster, pose, 0.3f);
        const int side = static_cast<int>(std::lround(0.3f / distance * fromWhole.intrinsics().fx));
        fromWhole.Place(Reduced(poster, side), pose, 0.3f);
        rt::CameraFrame a, b;
        ASSERT_TRUE(fromPyramid.NextFrame(a));
        ASSERT_TRUE(fromWhole.NextFrame(b));
        // Within 3 grey levels: OpenCV's vector resampling rounds a little differently by CPU (2.3
        // on arm64 at 1 m, under 2 on x86-64).
        EXPECT_LT(MeanDifference(a, b, fromWhole.background), 3.0) << "grey levels a pixel of the poster";
    }
}

}  // namespace
