// Where a reference picture lies in a camera frame, and how far a homography found for it can
// be trusted: the picture's corners through it, the shape they make, how well it fits and how
// much of the picture its points cover, and the camera pose it implies. Internal to runtime/ar.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <opencv2/core.hpp>

#include "runtime/ar/camera_source.h"
#include "runtime/ar/pose.h"

namespace rt {

// Top left, top right, bottom right, bottom left, in frame pixels.
using PictureCorners = std::array<cv::Point2f, 4>;

// The picture's pose in the camera, in OpenCV's axes (x right, y down, z forward).
struct PlanePose {
    cv::Vec3d rvec, tvec;
};

// The corners of a picture `size` metres large (plane points in metres from its centre, x to
// its right, y to its top) through `planeToFrame`; none if one falls behind the camera.
std::optional<PictureCorners> CornersThrough(const cv::Matx33d& planeToFrame, glm::vec2 size);
// The same corners seen from `pose`.
PictureCorners CornersSeenFrom(const PlanePose& pose, glm::vec2 size, const CameraIntrinsics& camera);
// A flat picture in front of a camera shows as a convex quadrilateral of its own handedness,
// not a sliver, no corner sharper than a steep view gives, and not far larger than the frame.
bool PlausibleShape(const PictureCorners& corners, cv::Size frame);
// Plane points through `planeToFrame`, and seen from `pose`.
std::vector<cv::Point2f> Mapped(const cv::Matx33d& planeToFrame, const std::vector<cv::Point2f>& plane);
std::vector<cv::Point2f> Projected(const PlanePose& pose, const std::vector<cv::Point2f>& plane, const CameraIntrinsics& camera);
// Root mean square distance between where points were `predicted` and where they are in the
// frame, each distance counted in units of that point's own `precision` (pixels).
double ScaledError(const std::vector<cv::Point2f>& predicted, const std::vector<cv::Point2f>& frame,
                   const std::vector<float>& precision);
// The part of the picture's area that the convex hull of `plane` covers.
double Coverage(const std::vector<cv::Point2f>& plane, glm::vec2 size);
// The largest distance between matching corners.
double CornerDistance(const PictureCorners& a, const PictureCorners& b);
// The longest diagonal.
double Diagonal(const PictureCorners& corners);
// The part of the smaller of two pictures that the other covers in the frame (0 to 1).
double Overlap(const PictureCorners& a, const PictureCorners& b);
// The angle in degrees between two poses' rotations.
double RotationChange(const PlanePose& a, const PlanePose& b);
// The angle in degrees between the picture's face and the camera's line of sight to its centre:
// 0 seen face-on, whatever part of the frame it is in.
double ViewingAngle(const PlanePose& pose);

// The camera's matrix of its intrinsics, as OpenCV takes it.
cv::Matx33d CameraMatrix(const CameraIntrinsics& camera);
// The pose that puts the picture where `planeToFrame` says; none without a solution in front.
std::optional<PlanePose> SolvePose(const cv::Matx33d& planeToFrame, glm::vec2 size, const CameraIntrinsics& camera);
// The pose in the world's axes (y up) with the picture's frame (x width, y face, z top).
Pose ToCameraPose(const PlanePose& pose);

}  // namespace rt
