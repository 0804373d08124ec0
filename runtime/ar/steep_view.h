// Copies of a reference picture as a camera close to it and far off its axis sees it: its near
// edge much taller than its far one, which no resized copy shows. Their features are placed back
// on the picture, so that they stand beside the picture's own. Internal to runtime/ar.
#pragma once

#include <opencv2/core.hpp>

#include "runtime/ar/orb_features.h"

namespace rt {

// A camera `distance` picture widths from the picture's centre, turned `yawDegrees` about the
// picture's vertical axis and `tiltDegrees` about its horizontal one; `scale` is the size it
// sees the picture's centre at against the reference size.
struct SteepView {
    double yawDegrees, tiltDegrees, distance, scale;
    int features;
};

// The homography from a picture's pixels (`size` large) to `view`'s pixels, and the size of the
// view's image: the picture fills it but for a margin as wide as ORB's reach.
cv::Matx33d SteepViewHomography(cv::Size size, const SteepView& view, cv::Size& seen);
// The features of `grey` seen as `view` sees it at `size`, each placed where it lies on the
// picture brought to `size` (the returned size) and turned as the view shows it; but for those
// about as one of `known` (descriptors the picture has already): they add nothing to finding it.
PictureFeatures SteepViewFeatures(const cv::Mat& grey, cv::Size size, const SteepView& view, const cv::Mat& known);

}  // namespace rt
