#include "runtime/ar/steep_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

namespace rt {

namespace {

// ORB's default edge threshold and patch size, and a pixel more: the margin around the view.
constexpr int kViewMargin = 32;
// The view is drawn at this many times its size, then brought down: where the picture is seen
// foreshortened most, an interpolated warp would alias its fine detail into corners it does not have.
constexpr double kSupersample = 2.0;
// A feature this many bits or fewer from one the picture has already is left out: the index
// matches features up to 64 bits apart, so it finds little the picture's own would not, and
// every descriptor indexed makes the other pictures' matches less distinct (the nearest of
// another picture comes nearer).
constexpr float kKnownDistance = 60.0f;

cv::Matx33d Scaling(double x, double y)
{
    // Pixel centres of two images that cover the same area: edge to edge on each axis.
    return {x, 0, 0.5 * x - 0.5, 0, y, 0.5 * y - 0.5, 0, 0, 1};
}

cv::Point2d Through(const cv::Matx33d& homography, cv::Point2d p)
{
    const cv::Vec3d q = homography * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

// The largest lengths a pixel step along each axis of the source takes through `homography`,
// over the corners of a `size` large source: the view's finest sampling of it.
cv::Point2d LargestSteps(const cv::Matx33d& homography, cv::Size size)
{
    cv::Point2d largest(0.0, 0.0);
    for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(size.width - 1, 0), cv::Point2d(size.width - 1, size.height - 1),
                                     cv::Point2d(0, size.height - 1)}) {
        const cv::Point2d at = Through(homography, corner);
        largest.x = std::max(largest.x, cv::norm(Through(homography, corner + cv::Point2d(1, 0)) - at));
        largest.y = std::max(largest.y, cv::norm(Through(homography, corner + cv::Point2d(0, 1)) - at));
    }
    return largest;
}

}  // namespace

cv::Matx33d SteepViewHomography(cv::Size size, const SteepView& view, cv::Size& seen)
{
    const double yaw = view.yawDegrees * CV_PI / 180.0, tilt = view.tiltDegrees * CV_PI / 180.0;
    const cv::Matx33d turn = cv::Matx33d(std::cos(yaw), 0, std::sin(yaw), 0, 1, 0, -std::sin(yaw), 0, std::cos(yaw)) *
                             cv::Matx33d(1, 0, 0, 0, std::cos(tilt), -std::sin(tilt), 0, std::sin(tilt), std::cos(tilt));
    // The picture's outer edges, in pixels and in picture widths from its centre (y down).
    const double width = size.width, height = size.height;
    const std::array<cv::Point2d, 4> pixels{cv::Point2d(-0.5, -0.5), cv::Point2d(width - 0.5, -0.5),
                                            cv::Point2d(width - 0.5, height - 0.5), cv::Point2d(-0.5, height - 0.5)};
    // Seen face-on from `distance` through this focal length, its centre is `scale` times its size.
    const double focal = view.scale * width * view.distance;
    std::array<cv::Point2d, 4> projected;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const cv::Vec3d p = turn * cv::Vec3d((pixels[i].x + 0.5) / width - 0.5, (pixels[i].y + 0.5 - 0.5 * height) / width, 0.0) +
                            cv::Vec3d(0.0, 0.0, view.distance);
        projected[i] = {focal * p[0] / p[2], focal * p[1] / p[2]};
    }
    cv::Point2d low = projected[0], high = projected[0];
    for (const cv::Point2d& p : projected) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    seen = cv::Size(static_cast<int>(std::ceil(high.x - low.x)) + 2 * kViewMargin,
                    static_cast<int>(std::ceil(high.y - low.y)) + 2 * kViewMargin);
    std::vector<cv::Point2f> from, to;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        from.emplace_back(pixels[i]);
        // Outer edges again: the view's pixel centres are half a pixel inside them.
        to.emplace_back(projected[i] - low + cv::Point2d(kViewMargin - 0.5, kViewMargin - 0.5));
    }
    return cv::Matx33d(cv::getPerspectiveTransform(from, to));
}

PictureFeatures SteepViewFeatures(const cv::Mat& grey, cv::Size size, const SteepView& view, const cv::Mat& known)
{
    PictureFeatures features;
    features.size = size;
    if (grey.empty() || size.width <= 0 || size.height <= 0) return features;
    cv::Size seen;
    const cv::Matx33d toView = SteepViewHomography(size, view, seen);
    // From the grey picture's pixels to those of the view drawn larger.
    const cv::Matx33d drawn = Scaling(kSupersample, kSupersample) * toView *
                              Scaling(static_cast<double>(size.width) / grey.cols, static_cast<double>(size.height) / grey.rows);
    // The picture first brought down (by area) to the finest sampling the view makes of it, so
    // that the warp only interpolates.
    const cv::Point2d steps = LargestSteps(drawn, grey.size());
    const cv::Size shrunk(std::max(1, cvRound(grey.cols * std::min(1.0, steps.x))), std::max(1, cvRound(grey.rows * std::min(1.0, steps.y))));
    cv::Mat source = grey;
    if (shrunk != grey.size()) cv::resize(grey, source, shrunk, 0, 0, cv::INTER_AREA);
    const cv::Matx33d fromSource =
        drawn * Scaling(static_cast<double>(grey.cols) / shrunk.width, static_cast<double>(grey.rows) / shrunk.height);
    // Around the picture, a plain grey of its mean: in a frame its surroundings are unknown.
    const cv::Scalar mean = cv::mean(grey);
    cv::Mat large, image;
    cv::warpPerspective(source, large, fromSource, cv::Size(cvRound(seen.width * kSupersample), cvRound(seen.height * kSupersample)),
                        cv::INTER_LINEAR, cv::BORDER_CONSTANT, mean);
    cv::resize(large, image, seen, 0, 0, cv::INTER_AREA);

    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    cv::ORB::create(view.features)->detectAndCompute(image, cv::noArray(), keypoints, descriptors);
    std::vector<cv::DMatch> nearest;
    if (!known.empty() && !descriptors.empty()) cv::BFMatcher(cv::NORM_HAMMING).match(descriptors, known, nearest);
    const cv::Matx33d back = toView.inv();
    const cv::Rect2d inside(-0.5, -0.5, size.width, size.height);
    for (std::size_t i = 0; i < keypoints.size(); ++i) {
        if (!nearest.empty() && nearest[i].distance <= kKnownDistance) continue;
        const cv::Point2d on = Through(back, keypoints[i].pt);
        // A corner of the plain surroundings is not the picture's.
        if (!inside.contains(on)) continue;
        cv::KeyPoint point = keypoints[i];
        point.pt = cv::Point2f(on);
        features.keypoints.push_back(point);
        features.descriptors.push_back(descriptors.row(static_cast<int>(i)));
    }
    return features;
}

}  // namespace rt
