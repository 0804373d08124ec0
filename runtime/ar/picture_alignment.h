// Aligns a reference picture's pixels with the part of a camera frame around it (ECC, a
// homography motion, started from a homography found by features or flow), for sub-pixel
// precision. Internal to runtime/ar.
#pragma once

#include <opencv2/core.hpp>

namespace rt {

struct VisionImage;

// Longest side of the alignment template. A 0.25 m picture half a metre away spans about 200
// pixels of a 640 x 480 frame; this is detail enough for a sub-pixel fit, at a third of the cost.
inline constexpr int kAlignLongestSide = 128;
// Template pixels left out at each edge (see the backend's PrepareImage).
inline constexpr int kAlignInset = 2;

// The refined plane-to-frame homography, or `planeToFrame` itself where the alignment does not
// converge or strays too far from it.
cv::Matx33d Align(const VisionImage& image, const cv::Mat& frame, const cv::Matx33d& planeToFrame);

}  // namespace rt
