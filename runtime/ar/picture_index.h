// One index over the descriptors of every picture in a library (locality-sensitive hashing),
// so that a camera frame's features are matched once, whatever the library's size. Internal
// to runtime/ar.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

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
    // Whether the index is over the very pictures of `library`, in its order.
    bool Indexes(std::span<const ReferenceImage> library) const;
    // The frame's descriptors' nearest picture features that pass the ratio test against the
    // nearest feature of any other picture, grouped by library position. A picture in the
    // library twice gets the same matches at both places.
    std::vector<std::vector<FeatureMatch>> Match(const cv::Mat& frameDescriptors, float ratio) const;
    // The library position whose features stand for those at `position` (itself unless the
    // picture there is one added again).
    std::size_t Original(std::size_t position) const;

private:
    using Descriptor = std::array<std::uint64_t, 4>;  // an ORB descriptor's 256 bits
    // One hash table: the descriptor bits its key is made of, and the descriptors of each key
    // (those of key k are entries[start[k]] .. entries[start[k + 1]]).
    struct Table {
        std::vector<std::uint8_t> bits;
        std::vector<std::uint32_t> start, entries;
    };

    // The earlier library position indexed with the same descriptors as `image`, or -1.
    int IndexedCopy(const VisionImage& image, std::size_t before) const;
    static std::uint32_t Key(const Table& table, const Descriptor& descriptor);

    std::vector<const ReferenceImageData*> indexed;
    std::vector<int> sameAs;  // for each library position: the position indexed for it, or -1
    std::vector<Descriptor> descriptors;  // every picture's, one after another
    std::vector<std::pair<int, int>> owners;  // for each descriptor: library position, feature
    std::vector<Table> tables;
};

}  // namespace rt
