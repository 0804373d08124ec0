// The angle at which a picture's pose shows it to the camera: its face against the line of
// sight to its centre, not against the camera's axis.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/ar/picture_geometry.h"

namespace {

TEST(PictureGeometryTest, TheViewingAngleIsTakenAgainstTheLineOfSight)
{
    const double degree = CV_PI / 180.0;
    struct Case {
        const char* what;
        cv::Vec3d rvec, tvec;
        double degrees;
    };
    const Case cases[] = {
        {"face-on in the middle", {0, 0, 0}, {0, 0, 1}, 0.0},
        {"turned 30 degrees in the middle", {0, 30 * degree, 0}, {0, 0, 1}, 30.0},
        {"tipped 30 degrees in the middle", {30 * degree, 0, 0}, {0, 0, 2}, 30.0},
        {"square to the axis, off to the side", {0, 0, 0}, {0.5, 0, 1}, std::atan(0.5) / degree},
        {"off to the side, turned to the camera", {0, std::atan(0.5), 0}, {0.5, 0, 1}, 0.0},
        {"turned about its own face only", {0, 0, 50 * degree}, {0, 0, 1}, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(rt::ViewingAngle({c.rvec, c.tvec}), c.degrees, 1e-6) << c.what;
}

}  // namespace
