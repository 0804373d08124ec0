#include "runtime/ar/picture_index.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "runtime/ar/vision_image.h"

namespace rt {

namespace {

// ORB descriptors of the same point differ in at most about a quarter of their 256 bits;
// beyond that a nearest neighbour is chance.
constexpr int kMaxDistance = 64;
// Below this a match without a second neighbour in its hash buckets is kept.
constexpr int kMaxLoneDistance = 40;
// The seed the hash keys are drawn from.
constexpr unsigned kKeySeed = 20261224;

}  // namespace

void PictureIndex::Update(std::span<const ReferenceImage> library)
{
    std::vector<const ReferenceImageData*> pictures;
    for (const ReferenceImage& image : library) pictures.push_back(image.data.get());
    if (pictures == indexed) return;
    indexed = std::move(pictures);
    index.reset();
    owners.clear();
    sameAs.assign(indexed.size(), -1);
    std::vector<cv::Mat> parts;
    for (std::size_t position = 0; position < indexed.size(); ++position) {
        const auto* image = dynamic_cast<const VisionImage*>(indexed[position]);
        if (!image || image->descriptors.empty()) continue;
        // A picture added again under another name (as a replay does) is indexed once: two copies
        // of every feature would fail each other's ratio test, and neither would ever be found.
        if (const int earlier = IndexedCopy(*image, position); earlier >= 0) {
            sameAs[position] = earlier;
            continue;
        }
        parts.push_back(image->descriptors);
        for (int feature = 0; feature < image->descriptors.rows; ++feature)
            owners.emplace_back(static_cast<int>(position), feature);
    }
    if (parts.empty()) return;
    cv::vconcat(parts, descriptors);
    // Six tables of 16-bit keys, probing the buckets one bit away: most true ORB matches are
    // found, and for a library of 20 pictures a third of the comparisons that 12-bit keys take.
    // FLANN draws the bits of each hash key from OpenCV's and the C library's generators:
    // seeded the same, a library gives the same index and the same matches every run.
    const std::uint64_t shared = cv::theRNG().state;
    cv::theRNG().state = kKeySeed;
    std::srand(kKeySeed);
    index = std::make_unique<cv::flann::Index>(descriptors, cv::flann::LshIndexParams(6, 16, 1), cvflann::FLANN_DIST_HAMMING);
    cv::theRNG().state = shared;
}

std::vector<std::vector<FeatureMatch>> PictureIndex::Match(const cv::Mat& frameDescriptors, float ratio)
{
    std::vector<std::vector<FeatureMatch>> matches(indexed.size());
    if (!index || frameDescriptors.empty()) return matches;
    // The search leaves the places of neighbours it did not find as they were: they are marked first.
    neighbours.create(frameDescriptors.rows, 2, CV_32S);
    distances.create(frameDescriptors.rows, 2, CV_32S);
    neighbours.setTo(-1);
    distances.setTo(std::numeric_limits<int>::max());
    index->knnSearch(frameDescriptors, neighbours, distances, 2, cv::flann::SearchParams());
    for (int query = 0; query < neighbours.rows; ++query) {
        const int nearest = neighbours.at<int>(query, 0), second = neighbours.at<int>(query, 1);
        const int distance = distances.at<int>(query, 0);
        if (nearest < 0 || nearest >= static_cast<int>(owners.size()) || distance > kMaxDistance) continue;
        const auto [position, feature] = owners[static_cast<std::size_t>(nearest)];
        // A picture's features are taken from several copies of it, so its second neighbour is
        // often the same point of the same picture: the ratio test is against other pictures'.
        const bool alone = second < 0 || second >= static_cast<int>(owners.size()) ||
                           owners[static_cast<std::size_t>(second)].first == position;
        if (alone ? distance > kMaxLoneDistance : static_cast<float>(distance) >= ratio * static_cast<float>(distances.at<int>(query, 1)))
            continue;
        matches[static_cast<std::size_t>(position)].push_back({query, feature});
    }
    for (std::size_t position = 0; position < sameAs.size(); ++position)
        if (sameAs[position] >= 0) matches[position] = matches[static_cast<std::size_t>(sameAs[position])];
    return matches;
}

int PictureIndex::IndexedCopy(const VisionImage& image, std::size_t before) const
{
    for (std::size_t position = 0; position < before; ++position) {
        const auto* other = dynamic_cast<const VisionImage*>(indexed[position]);
        if (!other || sameAs[position] >= 0 || other->descriptors.size != image.descriptors.size ||
            other->descriptors.type() != image.descriptors.type())
            continue;
        if (cv::norm(other->descriptors, image.descriptors, cv::NORM_HAMMING) == 0.0) return static_cast<int>(position);
    }
    return -1;
}

}  // namespace rt
