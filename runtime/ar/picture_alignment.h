// Aligns a reference picture's pixels with the part of a camera frame around it (ECC, a
// homography motion, started from a homography found by features or flow), for sub-pixel
// precision. Internal to runtime/ar.
#pragma once

#include <optional>

#include <opencv2/core.hpp>

namespace rt {

struct VisionImage;

// Longest side of the alignment template. A 0.25 m picture half a metre away spans about 200
// pixels of a 640 x 480 frame; this is detail enough for a sub-pixel fit, at a third of the cost.
inline constexpr int kAlignLongestSide = 128;
// Template pixels left out at each edge (see the backend's PrepareImage).
inline constexpr int kAlignInset = 2;

// A homography refined by the picture's pixels, and how well they then agree with the frame's
// (ECC's correlation coefficient, up to 1).
struct Alignment {
    cv::Matx33d planeToFrame;
    double correlation = 0.0;
};

// The refined plane-to-frame homography; none where the alignment does not converge or strays
// too far from `planeToFrame`.
std::optional<Alignment> Align(const VisionImage& image, const cv::Mat& frame, const cv::Matx33d& planeToFrame);

}  // namespace rt
