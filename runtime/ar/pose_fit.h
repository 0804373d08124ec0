// A picture's pose fitted to its matches in a frame: a flat picture of known size seen through a
// camera of known intrinsics has six degrees of freedom, a homography eight, and matches spread
// along a smear let a free homography take a shape no camera gives. Internal to runtime/ar.
#pragma once

#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "runtime/ar/camera_source.h"

namespace rt {

// The homography K [r1 r2 t] of the pose (RANSAC over poses, refined on its inliers) that places
// the most of `plane` (points on the picture in metres, z = 0) within `tolerance` pixels of
// `frame`; `inliers` marks those. None below `minInliers` or with the picture behind the camera.
std::optional<cv::Matx33d> FitPose(const std::vector<cv::Point2f>& plane, const std::vector<cv::Point2f>& frame,
                                   const CameraIntrinsics& camera, double tolerance, int minInliers,
                                   std::vector<unsigned char>& inliers);

}  // namespace rt
