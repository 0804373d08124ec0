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

// Where the distinct features lie, as a heat map over the grey picture: each one spreads a
// blot of a cell's width, so warm regions are where the tracker holds on to the picture.
cv::Mat HeatMap(const cv::Mat& grey, const std::vector<cv::KeyPoint>& keypoints, const std::vector<bool>& distinct)
{
    cv::Mat density = cv::Mat::zeros(grey.size(), CV_32F);
    for (std::size_t i = 0; i < keypoints.size(); ++i)
        if (distinct[i]) cv::circle(density, keypoints[i].pt, 2, cv::Scalar(1.0), cv::FILLED);
    const double blot = std::max(2.0, std::min(grey.cols, grey.rows) / static_cast<double>(kGridColumns) / 2.0);
    cv::GaussianBlur(density, density, cv::Size(), blot);
    double highest = 0.0;
    cv::minMaxLoc(density, nullptr, &highest);
    cv::Mat level;
    // Scaled to the picture's own peak, with a floor so that a nearly featureless picture stays cold.
    density.convertTo(level, CV_8U, 255.0 / std::max(highest, 0.02), 0.0);
    cv::Mat colour, backdrop, heat;
    cv::applyColorMap(level, colour, cv::COLORMAP_JET);
    cv::cvtColor(grey, backdrop, cv::COLOR_GRAY2BGR);
    cv::addWeighted(colour, 0.55, backdrop, 0.45, 0.0, heat);
    return heat;
}

}  // namespace

PosterScore ScorePoster(const cv::Mat& bgr) { return ScorePoster(ToTexture(bgr)); }

PosterScore ScorePoster(const rt::Texture& texture)
{
    PosterScore result;
    const rt::PictureFeatures features = rt::ReferenceFeatures(texture);
    result.accepted = rt::EnoughFeatures(features);
    result.features = static_cast<int>(features.keypoints.size());

    const cv::Mat rgba(texture.height, texture.width, CV_8UC4, const_cast<std::uint8_t*>(texture.pixels.data()));
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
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

    result.heat = HeatMap(grey, features.keypoints, distinct);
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
