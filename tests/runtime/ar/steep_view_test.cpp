// Copies of a reference picture as a camera close to it and far off its axis sees it: their
// shape, and features that lie where the picture shows them in a frame seen so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "runtime/ar/orb_features.h"
#include "runtime/ar/steep_view.h"
#include "support/test_pictures.h"
#include "vision_fixture.h"

namespace {

constexpr float kWidth = 0.25f;  // metres
constexpr float kDistance = 0.3f;

cv::Point2d Through(const cv::Matx33d& homography, cv::Point2d p)
{
    const cv::Vec3d q = homography * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

// Where a picture `size` pixels large, placed at `pose`, shows each of its pixels in the frame.
cv::Matx33d PictureToFrame(cv::Size size, const rt::Pose& pose, const rt::CameraIntrinsics& k)
{
    const float height = kWidth * static_cast<float>(size.height) / static_cast<float>(size.width);
    std::vector<cv::Point2f> picture, frame;
    const std::pair<float, float> corners[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& [u, v] : corners) {
        picture.emplace_back(u * static_cast<float>(size.width) - 0.5f, v * static_cast<float>(size.height) - 0.5f);
        const glm::vec3 p = pose.position + pose.rotation * glm::vec3((u - 0.5f) * kWidth, 0.0f, (0.5f - v) * height);
        const glm::vec2 seen = ar_test::ToFramePixel(k, p);
        frame.emplace_back(seen.x, seen.y);
    }
    return cv::Matx33d(cv::getPerspectiveTransform(picture, frame));
}

TEST(SteepViewTest, TheNearEdgeIsSeenAsMuchLargerAsItIsNearer)
{
    const cv::Size size(480, 360);
    struct Case {
        double yaw, tilt;
        int nearEdge;  // of the edges top, right, bottom, left
    };
    const Case cases[] = {{0.0, 0.0, -1}, {65.0, 0.0, 1}, {-65.0, 0.0, 3}, {0.0, 65.0, 0}, {0.0, -60.0, 2}};
    const cv::Point2d corners[] = {{-0.5, -0.5}, {479.5, -0.5}, {479.5, 359.5}, {-0.5, 359.5}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.yaw) + " / " + std::to_string(c.tilt) + " degrees";
        const rt::SteepView view{c.yaw, c.tilt, 1.2, 0.7, 100};
        cv::Size seen;
        const cv::Matx33d homography = rt::SteepViewHomography(size, view, seen);
        std::vector<cv::Point2d> at;
        for (const cv::Point2d& corner : corners) at.push_back(Through(homography, corner));
        std::vector<double> edges;
        for (std::size_t i = 0; i < 4; ++i) edges.push_back(cv::norm(at[(i + 1) % 4] - at[i]));
        // The picture fills the view but for ORB's reach of 31 pixels all round.
        const cv::Rect2d bounds = cv::boundingRect(std::vector<cv::Point2f>(at.begin(), at.end()));
        EXPECT_NEAR(bounds.x, 31.5, 1.0) << what;
        EXPECT_NEAR(bounds.y, 31.5, 1.0) << what;
        EXPECT_NEAR(seen.width - bounds.br().x, 31.5, 1.5) << what;
        EXPECT_NEAR(seen.height - bounds.br().y, 31.5, 1.5) << what;
        if (c.nearEdge < 0) {
            // Face-on, the view is the picture at its scale.
            EXPECT_NEAR(edges[0], 0.7 * size.width, 0.5) << what;
            EXPECT_NEAR(edges[1], 0.7 * size.height, 0.5) << what;
            continue;
        }
        // The near and the far edge are seen in the ratio of their distances from the camera.
        const double angle = (c.yaw != 0.0 ? c.yaw : c.tilt) * CV_PI / 180.0;
        const double reach = 0.5 * std::abs(std::sin(angle)) * (c.yaw != 0.0 ? 1.0 : static_cast<double>(size.height) / size.width);
        const auto near = static_cast<std::size_t>(c.nearEdge), far = (near + 2) % 4;
        EXPECT_NEAR(edges[near] / edges[far], (1.2 + reach) / (1.2 - reach), 0.01) << what;
    }
}

TEST(SteepViewTest, ItsFeaturesLieWhereAFrameSeenSoShowsThem)
{
    const rt::Texture texture = testing_support::FeatureRichPicture(7);
    const cv::Mat grey = rt::ToGrey(texture);
    const cv::Size size(480, 360);
    for (const double yaw : {65.0, -65.0}) {
        const rt::SteepView view{yaw, 0.0, kDistance / kWidth, 0.7, 250};
        const rt::PictureFeatures features = rt::SteepViewFeatures(grey, size, view, cv::Mat());
        ASSERT_GE(features.keypoints.size(), 100u) << yaw;
        EXPECT_EQ(features.size, size);

        rt::SimulatedCamera camera;
        const rt::Pose pose = ar_test::Facing({0.0f, 0.0f, kDistance}, static_cast<float>(yaw));
        camera.Place(texture, pose, kWidth);
        rt::CameraFrame frame;
        ASSERT_TRUE(camera.NextFrame(frame));
        const cv::Mat image(frame.height, frame.width, CV_8UC1, frame.grey.data());
        std::vector<cv::KeyPoint> seen;
        cv::Mat descriptors;
        cv::ORB::create(1500)->detectAndCompute(image, cv::noArray(), seen, descriptors);
        std::vector<cv::DMatch> matches;
        cv::BFMatcher(cv::NORM_HAMMING, true).match(features.descriptors, descriptors, matches);

        const cv::Matx33d toFrame = PictureToFrame(size, pose, camera.intrinsics());
        int close = 0, placed = 0;
        for (const cv::DMatch& match : matches) {
            if (match.distance > 40.0f) continue;
            ++close;
            const cv::Point2f on = features.keypoints[static_cast<std::size_t>(match.queryIdx)].pt;
            // A frame feature is placed to about a pixel of its pyramid level.
            if (cv::norm(Through(toFrame, on) - cv::Point2d(seen[static_cast<std::size_t>(match.trainIdx)].pt)) > 2.0) continue;
            ++placed;
        }
        ASSERT_GE(close, 30) << yaw;
        EXPECT_GE(placed, close * 8 / 10) << yaw;
        // Given as the picture's own, its features are all left out.
        EXPECT_TRUE(rt::SteepViewFeatures(grey, size, view, features.descriptors).keypoints.empty()) << yaw;
    }
}

}  // namespace
