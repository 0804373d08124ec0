// The trigger posters of the demo event: portrait pictures drawn from a seed, dense with
// shapes, glyphs and sharp-edged polygons of strong local contrast so that the image tracker
// finds many distinct features in each, and each poster looks unlike the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "content/picture_text.h"

namespace content {

enum class Emblem { Tree, Fish, Towers };

struct PosterTheme {
    std::string imageName;  // the trigger image's name in the answers and the tracker
    std::string title;      // the big headline
    std::string subtitle;
    std::string motto;      // a Latin line of the small print
    Emblem emblem = Emblem::Tree;
    cv::Scalar top, bottom;  // background gradient, BGR
    std::vector<cv::Scalar> palette;
    std::uint32_t seed = 1;
};

std::vector<PosterTheme> PosterThemes();

// A BGR picture of 768 x 1024 pixels.
cv::Mat DrawPoster(const PosterTheme& theme, const PictureText& text);

}  // namespace content
