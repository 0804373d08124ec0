// How well a camera frame's pixels agree with a reference picture placed in it by a homography:
// the word of every pixel of the picture, where its features cover little of it. Internal to runtime/ar.
#pragma once

#include <opencv2/core.hpp>

namespace rt {

struct VisionImage;

// The normalised cross-correlation (-1 to 1) of the picture's alignment template with the frame
// brought back onto it through `planeToFrame`; 0 where either is flat or the homography folds.
double PixelAgreement(const VisionImage& image, const cv::Mat& frame, const cv::Matx33d& planeToFrame);

}  // namespace rt
