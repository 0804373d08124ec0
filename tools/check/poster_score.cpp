#include "check/poster_score.h"

#include <algorithm>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "runtime/ar/orb_features.h"
#include "runtime/assets/texture.h"

namespace check {

namespace {

constexpr int kGridColumns = 8;
constexpr int kGridRows = 8;
// A cell with fewer features gives the homography nothing to hold on to there.
constexpr int kFeaturesPerCell = 2;
// Features this many bits apart or fewer are easily taken for each other: a camera frame's
// feature near one is about as near the other, and the matcher's ratio test drops both.
constexpr int kAmbiguousBits = 40;
// Feature counts from the validation's floor to where more stop helping.
constexpr double kFeatureFloor = rt::kMinReferenceFeatures;
constexpr double kFeatureEnough = 300.0;
// A grey level deviation that gives full contrast.
constexpr double kFullContrast = 60.0;

rt::Texture ToTexture(const cv::Mat& bgr)
{
    rt::Texture texture;
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    texture.width = rgba.cols;
    texture.height = rgba.rows;
    texture.pixels.assign(rgba.data, rgba.data + rgba.total() * 4);
    return texture;
}

// For each feature, whether no other feature of the picture lies within kAmbiguousBits.
std::vector<bool> DistinctFeatures(const cv::Mat& descriptors)
{
    std::vector<bool> distinct(static_cast<std::size_t>(descriptors.rows), true);
    if (descriptors.rows < 2) return distinct;
    std::vector<std::vector<cv::DMatch>> matches;
    cv::BFMatcher(cv::NORM_HAMMING).knnMatch(descriptors, descriptors, matches, 2);
    for (const auto& pair : matches)
        for (const cv::DMatch& match : pair)
            if (match.trainIdx != match.queryIdx && match.distance <= kAmbiguousBits)
                distinct[static_cast<std::size_t>(match.queryIdx)] = false;
    return distinct;
}

}  // namespace

PosterScore ScorePoster(const cv::Mat& bgr)
{
    PosterScore result;
    const rt::Texture texture = ToTexture(bgr);
    const rt::PictureFeatures features = rt::ReferenceFeatures(texture);
    result.accepted = rt::EnoughFeatures(features);
    result.features = static_cast<int>(features.keypoints.size());

    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, grey, features.size, 0, 0, cv::INTER_AREA);
    cv::Scalar mean, deviation;
    cv::meanStdDev(grey, mean, deviation);
    result.contrast = std::min(1.0, deviation[0] / kFullContrast);

    const std::vector<bool> distinct = DistinctFeatures(features.descriptors);
    std::vector<int> perCell(kGridColumns * kGridRows, 0);
    const auto cellOf = [&](const cv::Point2f& point) {
        const int column = std::clamp(static_cast<int>(point.x * kGridColumns / features.size.width), 0, kGridColumns - 1);
        const int row = std::clamp(static_cast<int>(point.y * kGridRows / features.size.height), 0, kGridRows - 1);
        return row * kGridColumns + column;
    };
    int distinctCount = 0;
    for (std::size_t i = 0; i < features.keypoints.size(); ++i) {
        // An ambiguous feature is no help to the homography, so it does not cover its cell.
        if (!distinct[i]) continue;
        ++distinctCount;
        ++perCell[static_cast<std::size_t>(cellOf(features.keypoints[i].pt))];
    }
    const auto covered = std::count_if(perCell.begin(), perCell.end(), [](int n) { return n >= kFeaturesPerCell; });
    result.coverage = static_cast<double>(covered) / static_cast<double>(perCell.size());
    result.distinct = result.features > 0 ? static_cast<double>(distinctCount) / result.features : 0.0;

    const double count = std::clamp((distinctCount - kFeatureFloor) / (kFeatureEnough - kFeatureFloor), 0.0, 1.0);
    const double strength = 0.4 * count + 0.4 * result.coverage + 0.2 * result.contrast;
    result.score = static_cast<int>(std::lround(100.0 * strength * (0.25 + 0.75 * result.distinct)));
    if (!result.accepted) result.score = std::min(result.score, kWeakPosterScore - 1);

    cv::cvtColor(grey, result.marks, cv::COLOR_GRAY2BGR);
    cv::Mat shade = result.marks.clone();
    for (int row = 0; row < kGridRows; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
            if (perCell[static_cast<std::size_t>(row * kGridColumns + column)] >= kFeaturesPerCell) continue;
            const cv::Rect cell(cv::Point(column * features.size.width / kGridColumns, row * features.size.height / kGridRows),
                                cv::Point((column + 1) * features.size.width / kGridColumns,
                                          (row + 1) * features.size.height / kGridRows));
            cv::rectangle(shade, cell, cv::Scalar(0, 0, 255), cv::FILLED);
        }
    cv::addWeighted(shade, 0.35, result.marks, 0.65, 0.0, result.marks);
    for (std::size_t i = 0; i < features.keypoints.size(); ++i)
        cv::circle(result.marks, features.keypoints[i].pt, 3, distinct[i] ? cv::Scalar(0, 200, 0) : cv::Scalar(0, 140, 255), 1,
                   cv::LINE_AA);
    return result;
}

}  // namespace check
