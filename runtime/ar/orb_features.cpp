#include "runtime/ar/orb_features.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "runtime/assets/texture.h"

namespace rt {

namespace {

// ORB's default edge threshold and patch size, and a pixel more.
constexpr int kViewBorder = 32;

// A point spread evenly along `smear` (pixels), as a camera turning while it exposes spreads it:
// the segment sampled every quarter pixel, each sample shared by its four nearest kernel cells.
cv::Mat SmearKernel(cv::Point2f smear)
{
    const int reach = static_cast<int>(std::ceil(0.5f * std::max(std::abs(smear.x), std::abs(smear.y)))) + 1;
    cv::Mat kernel = cv::Mat::zeros(2 * reach + 1, 2 * reach + 1, CV_32F);
    const int samples = std::max(1, static_cast<int>(std::ceil(4.0 * std::hypot(smear.x, smear.y))));
    for (int i = 0; i <= samples; ++i) {
        const cv::Point2f at = cv::Point2f(static_cast<float>(reach), static_cast<float>(reach)) +
                               smear * (static_cast<float>(i) / static_cast<float>(samples) - 0.5f);
        const int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
        const float fx = at.x - static_cast<float>(x), fy = at.y - static_cast<float>(y);
        kernel.at<float>(y, x) += (1 - fx) * (1 - fy);
        kernel.at<float>(y, x + 1) += fx * (1 - fy);
        kernel.at<float>(y + 1, x) += (1 - fx) * fy;
        kernel.at<float>(y + 1, x + 1) += fx * fy;
    }
    return kernel / cv::sum(kernel)[0];
}

}  // namespace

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

PictureFeatures ViewFeatures(const cv::Mat& grey, cv::Size size, int count, cv::Point2f smear)
{
    PictureFeatures features;
    features.size = size;
    cv::Mat view = grey;
    // An explicit size makes resize map edge to edge on each axis.
    if (size != grey.size()) cv::resize(grey, view, size, 0, 0, cv::INTER_AREA);
    // ORB takes no feature within its patch's reach of an image's edge, which leaves a small view
    // with hardly any. Framed in a plain border of its mean grey, the picture's own edge parts
    // give features too: in a frame, the picture's surroundings are as unknown to them.
    cv::Mat framed;
    cv::copyMakeBorder(view, framed, kViewBorder, kViewBorder, kViewBorder, kViewBorder, cv::BORDER_CONSTANT,
                       cv::Scalar(cv::mean(view)[0]));
    // Smeared with its border, the picture's edges blend with its surroundings as in a frame.
    if (smear != cv::Point2f()) cv::filter2D(framed, framed, -1, SmearKernel(smear), cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    const cv::Ptr<cv::ORB> orb = cv::ORB::create(count);
    // A smear leaves faint corners, in the picture as in a frame: they are taken as the frame's are.
    if (smear != cv::Point2f()) orb->setFastThreshold(kFrameCornerThreshold);
    orb->detectAndCompute(framed, cv::noArray(), keypoints, descriptors);
    const cv::Rect2f inside(-0.5f, -0.5f, static_cast<float>(size.width), static_cast<float>(size.height));
    for (std::size_t i = 0; i < keypoints.size(); ++i) {
        cv::KeyPoint point = keypoints[i];
        point.pt -= cv::Point2f(kViewBorder, kViewBorder);
        // A corner of the border itself is not the picture's.
        if (!inside.contains(point.pt)) continue;
        features.keypoints.push_back(point);
        features.descriptors.push_back(descriptors.row(static_cast<int>(i)));
    }
    return features;
}

}  // namespace rt
