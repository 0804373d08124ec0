// The picture's pose fitted to matches spread along a smear: where a free homography takes a
// shape no camera gives, the pose puts the picture's corners where they are.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/calib3d.hpp>

#include "runtime/ar/picture_geometry.h"
#include "runtime/ar/pose_fit.h"

namespace {

const rt::CameraIntrinsics kCamera{554.0f, 554.0f, 320.0f, 240.0f};
const glm::vec2 kSize(0.25f, 0.18f);  // metres
constexpr double kTolerance = 3.0;
constexpr int kMinInliers = 12;

struct Scene {
    rt::PlanePose truth;
    std::vector<cv::Point2f> plane, frame;
};

// 60 matches of a picture 1 m away turned `yawDegrees`, from the middle half of it, each placed
// somewhere along a smear of 4 px at `smearDegrees` (a smeared copy's smear against the frame's);
// every other one a chance match somewhere on the picture.
Scene Smeared(double yawDegrees, double smearDegrees, unsigned seed)
{
    Scene scene;
    scene.truth.rvec = cv::Vec3d(0.0, yawDegrees * CV_PI / 180.0, 0.0);
    scene.truth.tvec = cv::Vec3d(0.05, -0.03, 1.0);
    cv::RNG rng(seed);
    const cv::Point2f along(static_cast<float>(std::cos(smearDegrees * CV_PI / 180.0)),
                            static_cast<float>(std::sin(smearDegrees * CV_PI / 180.0)));
    for (int i = 0; i < 60; ++i)
        scene.plane.emplace_back(static_cast<float>(rng.uniform(-0.25, 0.25) * kSize.x),
                                 static_cast<float>(rng.uniform(-0.25, 0.25) * kSize.y));
    scene.frame = rt::Projected(scene.truth, scene.plane, kCamera);
    const cv::Point2f centre = rt::Projected(scene.truth, {cv::Point2f(0.0f, 0.0f)}, kCamera)[0];
    for (std::size_t i = 0; i < scene.frame.size(); ++i)
        scene.frame[i] = i % 2 ? centre + cv::Point2f(static_cast<float>(rng.uniform(-70.0, 70.0)),
                                                      static_cast<float>(rng.uniform(-50.0, 50.0)))
                               : scene.frame[i] + along * static_cast<float>(rng.uniform(-2.0, 2.0));
    return scene;
}

double CornerError(const cv::Matx33d& homography, const rt::PlanePose& truth)
{
    const std::optional<rt::PictureCorners> corners = rt::CornersThrough(homography, kSize);
    return corners ? rt::CornerDistance(*corners, rt::CornersSeenFrom(truth, kSize, kCamera)) : 1e9;
}

// How far the corners of the pose nearest `homography` lie from its own: a shape some camera
// gives is 0 px from it.
double ShapeNoCameraGives(const cv::Matx33d& homography)
{
    const std::optional<rt::PictureCorners> corners = rt::CornersThrough(homography, kSize);
    const std::optional<rt::PlanePose> pose = rt::SolvePose(homography, kSize, kCamera);
    return corners && pose ? rt::CornerDistance(*corners, rt::CornersSeenFrom(*pose, kSize, kCamera)) : 1e9;
}

TEST(PoseFitTest, FindsThePoseWhereAFreeHomographyTakesAShapeNoCameraGives)
{
    // Scenes where a free homography of the matches takes a shape no camera gives (its corners
    // more than 4 px from those of its nearest pose, so the tracker refuses it) and is 7 to 11
    // px off at the corners.
    struct Case {
        double yaw, smear;
        unsigned seed;
    };
    const Case cases[] = {{-10.0, 45.0, 2},  {-20.0, 0.0, 8},  {-20.0, 157.5, 15}, {30.0, 90.0, 20},
                          {-20.0, 135.0, 22}, {-10.0, 135.0, 30}, {0.0, 157.5, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yaw) + " degrees, smeared at " + std::to_string(c.smear) + ", seed " + std::to_string(c.seed));
        const Scene scene = Smeared(c.yaw, c.smear, c.seed);
        const cv::Mat free = cv::findHomography(scene.plane, scene.frame, cv::RANSAC, kTolerance);
        ASSERT_FALSE(free.empty());
        EXPECT_GT(ShapeNoCameraGives(cv::Matx33d(free)), 4.0);
        EXPECT_GT(CornerError(cv::Matx33d(free), scene.truth), 6.0);

        std::vector<unsigned char> inliers;
        const std::optional<cv::Matx33d> posed = rt::FitPose(scene.plane, scene.frame, kCamera, kTolerance, kMinInliers, inliers);
        ASSERT_TRUE(posed);
        EXPECT_LT(CornerError(*posed, scene.truth), 3.0);
        EXPECT_LT(ShapeNoCameraGives(*posed), 0.5);
        // Its inliers are the true matches (the even ones), hardly a chance one.
        int marked = 0, chance = 0;
        for (std::size_t i = 0; i < inliers.size(); ++i) {
            marked += inliers[i];
            chance += inliers[i] && i % 2;
        }
        EXPECT_GE(marked, kMinInliers);
        EXPECT_LE(chance, 2);
    }
}

TEST(PoseFitTest, RefusesTooFewMatchesAndMatchesOfNoPictureOrSpot)
{
    const Scene scene = Smeared(0.0, 0.0, 9);
    std::vector<unsigned char> inliers;
    const std::vector<cv::Point2f> fewPlane(scene.plane.begin(), scene.plane.begin() + 2 * kMinInliers - 2),
        fewFrame(scene.frame.begin(), scene.frame.begin() + 2 * kMinInliers - 2);
    EXPECT_FALSE(rt::FitPose(fewPlane, fewFrame, kCamera, kTolerance, kMinInliers, inliers));
    std::vector<cv::Point2f> chance;
    cv::RNG rng(10);
    for (std::size_t i = 0; i < scene.plane.size(); ++i)
        chance.emplace_back(static_cast<float>(rng.uniform(0.0, 640.0)), static_cast<float>(rng.uniform(0.0, 480.0)));
    EXPECT_FALSE(rt::FitPose(scene.plane, chance, kCamera, kTolerance, kMinInliers, inliers));
    // Matches of one spot of the picture fix no pose; those of one line across it fix none either,
    // and must not stop the search (the tracker refuses them for their coverage).
    const std::vector<cv::Point2f> spot(scene.plane.size(), scene.plane[0]);
    EXPECT_FALSE(rt::FitPose(spot, scene.frame, kCamera, kTolerance, kMinInliers, inliers));
    std::vector<cv::Point2f> line;
    for (const cv::Point2f& p : scene.plane) line.emplace_back(p.x, 0.5f * p.x);
    EXPECT_NO_THROW(rt::FitPose(line, rt::Projected(scene.truth, line, kCamera), kCamera, kTolerance, kMinInliers, inliers));
}

}  // namespace
