// The plain OpenCV recogniser the tracker is measured against, on the same frames: ORB (1000
// features) on each reference picture and on the frame, brute-force Hamming matching with
// the 0.75 ratio test, a RANSAC homography, and at least 15 inliers.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "runtime/assets/texture.h"

namespace bench_support {

class PlainOrbPipeline {
public:
    using Corners = std::array<cv::Point2f, 4>;  // top left, top right, bottom right, bottom left

    void Add(const rt::Texture& picture)
    {
        const cv::Mat rgba(picture.height, picture.width, CV_8UC4, const_cast<std::uint8_t*>(picture.pixels.data()));
        Reference reference;
        cv::cvtColor(rgba, reference.grey, cv::COLOR_RGBA2GRAY);
        orb->detectAndCompute(reference.grey, cv::noArray(), reference.keypoints, reference.descriptors);
        references.push_back(std::move(reference));
    }

    // The frame's features, taken once for every Find on it.
    void SetFrame(const cv::Mat& grey) { orb->detectAndCompute(grey, cv::noArray(), frameKeypoints, frameDescriptors); }

    // Where reference `which` lies in the frame, if it is found there.
    std::optional<Corners> Find(std::size_t which) const
    {
        const Reference& reference = references.at(which);
        if (reference.descriptors.empty() || frameDescriptors.empty()) return std::nullopt;
        std::vector<std::vector<cv::DMatch>> pairs;
        matcher.knnMatch(reference.descriptors, frameDescriptors, pairs, 2);
        std::vector<cv::Point2f> from, to;
        for (const auto& pair : pairs)
            if (pair.size() == 2 && pair[0].distance < 0.75f * pair[1].distance) {
                from.push_back(reference.keypoints[static_cast<std::size_t>(pair[0].queryIdx)].pt);
                to.push_back(frameKeypoints[static_cast<std::size_t>(pair[0].trainIdx)].pt);
            }
        if (from.size() < 15) return std::nullopt;
        std::vector<unsigned char> mask;
        const cv::Mat homography = cv::findHomography(from, to, cv::RANSAC, 3.0, mask);
        if (homography.empty() || cv::countNonZero(mask) < 15) return std::nullopt;
        // The picture's outer edges, half a pixel beyond its corner pixels' centres.
        const float w = static_cast<float>(reference.grey.cols) - 0.5f, h = static_cast<float>(reference.grey.rows) - 0.5f;
        std::vector<cv::Point2f> corners{{-0.5f, -0.5f}, {w, -0.5f}, {w, h}, {-0.5f, h}};
        cv::perspectiveTransform(corners, corners, homography);
        return Corners{corners[0], corners[1], corners[2], corners[3]};
    }

    std::size_t size() const { return references.size(); }

private:
    struct Reference {
        cv::Mat grey;
        std::vector<cv::KeyPoint> keypoints;
        cv::Mat descriptors;
    };
    cv::Ptr<cv::ORB> orb = cv::ORB::create(1000);
    cv::BFMatcher matcher{cv::NORM_HAMMING};
    std::vector<Reference> references;
    std::vector<cv::KeyPoint> frameKeypoints;
    cv::Mat frameDescriptors;
};

}  // namespace bench_support
