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

struct VisionImage;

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
    // library position. A picture in the library twice gets the same matches at both places.
    std::vector<std::vector<FeatureMatch>> Match(const cv::Mat& frameDescriptors, float ratio);

private:
    // The earlier library position indexed with the same descriptors as `image`, or -1.
    int IndexedCopy(const VisionImage& image, std::size_t before) const;

    std::vector<const ReferenceImageData*> indexed;
    std::vector<int> sameAs;  // for each library position: the position indexed for it, or -1
    cv::Mat descriptors;  // every picture's, one after another
    std::vector<std::pair<int, int>> owners;  // for each descriptor: library position, feature
    std::unique_ptr<cv::flann::Index> index;
    cv::Mat neighbours, distances;
};

}  // namespace rt
