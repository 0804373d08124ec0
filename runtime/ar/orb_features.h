// ORB features of pictures, shared by the backends. Internal to runtime/ar, so OpenCV's headers
// stay out of everything else; the content checker (tools/check) includes it too, to score
// trigger pictures with the very features the tracker takes.
#pragma once

#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

namespace rt {

class Texture;

// A reference picture needs at least this many features to be recognised reliably.
inline constexpr int kMinReferenceFeatures = 60;
// The FAST threshold a camera frame's corners are taken with (ORB's own is 20): a frame's are
// fainter than a picture's, through noise, blur and light.
inline constexpr int kFrameCornerThreshold = 10;
// Reference pictures are brought down to this longest side before their features are taken:
// about the size they have in a camera frame, and it keeps large pictures cheap.
inline constexpr int kReferenceLongestSide = 480;

struct PictureFeatures {
    cv::Size size;  // of the (scaled) picture the features were taken from
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

// Greyscale copy of an RGBA texture, rows from the top; empty if the texture's size and pixels disagree.
cv::Mat ToGrey(const Texture& texture);
// Features of a reference picture, scaled to kReferenceLongestSide at most; none for a broken texture.
PictureFeatures ReferenceFeatures(const Texture& texture);
// Whether a reference picture's features are enough for it to be added to a library.
inline bool EnoughFeatures(const PictureFeatures& features)
{
    return static_cast<int>(features.keypoints.size()) >= kMinReferenceFeatures;
}
// `count` features of a greyscale picture brought to `size` (foreshortened, where the size's
// proportions are not the picture's, as a view from an angle foreshortens it), smeared along
// `smear` (pixels of that size) where it is not zero, as a camera turning while it exposes smears it.
PictureFeatures ViewFeatures(const cv::Mat& grey, cv::Size size, int count, cv::Point2f smear = {});

}  // namespace rt
