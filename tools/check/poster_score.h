// How well the tracker can recognise a trigger picture: the tracker's own validation, and a
// score from 0 to 100 from the features it takes (how many, how evenly spread over the
// picture, how distinct from one another) and the picture's contrast. A marked copy shows the
// weak regions: cells with too few features, and features that look like others.
#pragma once

#include <opencv2/core.hpp>

#include "runtime/assets/texture.h"

namespace check {

struct PosterScore {
    bool accepted = false;  // by the tracker's validation
    int features = 0;
    double coverage = 0.0;  // share of the grid's cells holding enough features
    double distinct = 0.0;  // share of features unlike every other feature of the picture
    double contrast = 0.0;  // 0 to 1
    int score = 0;
    cv::Mat marks;  // BGR, the picture as the tracker sees it
    cv::Mat heat;   // BGR, the same size: the density of distinct features, blue (none) to red
};

// Scores below this are found late or not at all.
inline constexpr int kWeakPosterScore = 40;

PosterScore ScorePoster(const rt::Texture& texture);
PosterScore ScorePoster(const cv::Mat& bgr);

}  // namespace check
