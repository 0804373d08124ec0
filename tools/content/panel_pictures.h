// The panel pictures of the demo event: the first tip of the AR view, the adverts of the
// title window, the pictures of the result variants and of the two dialogs. BGR pictures,
// drawn with shapes and the event's own Chinese captions.
#pragma once

#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

#include "content/picture_text.h"

namespace content {

enum class ResultKind { TryAgain, Award, DayOver };

// A phone framing a poster inside the scan corners, 512 x 512.
cv::Mat DrawFirstTip(const PictureText& text, const std::string& caption);
// A banner, 720 x 240, with confetti drawn from `seed`.
cv::Mat DrawAdvert(const PictureText& text, const std::string& headline, const std::string& subline, cv::Scalar left,
                   cv::Scalar right, std::uint32_t seed);
// 480 x 360: a magnifier, an open chest of coins, or a moon over a closed chest.
cv::Mat DrawResult(ResultKind kind);
// 400 x 300: a door with an arrow out.
cv::Mat DrawExitPicture();
// 400 x 300: an hourglass run out.
cv::Mat DrawNoChancePicture();

}  // namespace content
