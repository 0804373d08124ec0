// Trigger pictures for the score tests, as BGR pictures: feature-rich ones (the demo posters
// and the test pictures of the AR tests) and ones a tracker cannot hold on to.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "runtime/assets/texture.h"

namespace check_tests {

inline cv::Mat FromTexture(const rt::Texture& texture)
{
    const cv::Mat rgba(texture.height, texture.width, CV_8UC4, const_cast<std::uint8_t*>(texture.pixels.data()));
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

inline cv::Mat Checkerboard(int width = 512, int height = 384, int square = 32)
{
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at<cv::Vec3b>(y, x) = ((x / square + y / square) % 2) ? cv::Vec3b(20, 20, 20) : cv::Vec3b(235, 235, 235);
    return picture;
}

// An emblem (a ring round a square) in the middle of a plain field.
inline cv::Mat LogoOnPlainField(int width = 640, int height = 480)
{
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(230, 230, 230));
    const cv::Point centre(width / 2, height / 2);
    cv::circle(picture, centre, 34, cv::Scalar(40, 40, 200), cv::FILLED);
    cv::rectangle(picture, centre - cv::Point(18, 18), centre + cv::Point(18, 18), cv::Scalar(240, 240, 240), cv::FILLED);
    return picture;
}

inline cv::Mat Gradient(int width = 512, int height = 384)
{
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto level = static_cast<std::uint8_t>(255 * (x + y) / (width + height));
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(level, static_cast<std::uint8_t>(255 - level), 128);
        }
    return picture;
}

}  // namespace check_tests
