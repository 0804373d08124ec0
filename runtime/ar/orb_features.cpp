#include "runtime/ar/orb_features.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "runtime/assets/texture.h"

namespace rt {

cv::Mat ToGrey(const Texture& texture)
{
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.pixels.size() != static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height) * 4)
        return {};
    // The texture's pixels are not changed: cvtColor only reads them.
    const cv::Mat rgba(texture.height, texture.width, CV_8UC4, const_cast<std::uint8_t*>(texture.pixels.data()));
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    return grey;
}

PictureFeatures ReferenceFeatures(const Texture& texture)
{
    const cv::Mat grey = ToGrey(texture);
    if (grey.empty()) return {};
    const double scale = std::min(1.0, static_cast<double>(kReferenceLongestSide) / std::max(grey.cols, grey.rows));
    return ViewFeatures(grey, cv::Size(std::max(1, cvRound(grey.cols * scale)), std::max(1, cvRound(grey.rows * scale))), 500);
}

PictureFeatures ViewFeatures(const cv::Mat& grey, cv::Size size, int count)
{
    PictureFeatures features;
    features.size = size;
    cv::Mat view = grey;
    // An explicit size makes resize map edge to edge on each axis.
    if (size != grey.size()) cv::resize(grey, view, size, 0, 0, cv::INTER_AREA);
    cv::ORB::create(count)->detectAndCompute(view, cv::noArray(), features.keypoints, features.descriptors);
    return features;
}

}  // namespace rt
