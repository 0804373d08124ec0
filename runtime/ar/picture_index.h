// One index over the descriptors of every picture in a library (locality-sensitive hashing),
// so that a camera frame's features are matched once, whatever the library's size. Internal
// to runtime/ar.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/flann.hpp>

#include "runtime/ar/reference_image_library.h"

namespace rt {

// A frame feature matched to a picture's feature.
struct FeatureMatch {
    int frameFeature = 0;
    int pictureFeature = 0;
};

class PictureIndex {
public:
    // Rebuilds the index when the library's pictures are not those indexed.
    void Update(std::span<const ReferenceImage> library);
    // The frame's descriptors' nearest picture features that pass the ratio test, grouped by
    // library position.
    std::vector<std::vector<FeatureMatch>> Match(const cv::Mat& frameDescriptors, float ratio);

private:
    std::vector<const ReferenceImageData*> indexed;
    cv::Mat descriptors;  // every picture's, one after another
    std::vector<std::pair<int, int>> owners;  // for each descriptor: library position, feature
    std::unique_ptr<cv::flann::Index> index;
    cv::Mat neighbours, distances;
};

}  // namespace rt
