#include "runtime/ar/picture_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>

#include "runtime/ar/vision_image.h"

namespace rt {

namespace {

// ORB descriptors of the same point differ in at most about a quarter of their 256 bits;
// beyond that a nearest neighbour is chance.
constexpr int kMaxDistance = 64;
// A match with no other picture's feature near enough to compare it with is kept below this.
constexpr int kMaxLoneDistance = 40;
// Six tables of 16-bit keys, each probed at its key and at the keys one bit away: most true
// ORB matches share a bucket with their query in one of them, and a library of 20 pictures
// leaves about one descriptor in a bucket.
constexpr int kTables = 6;
constexpr int kKeyBits = 16;
// A larger library gets longer keys, up to this many bits, so that a bucket holds about as few
// descriptors: the matching then reads about as many whatever the library's size (each bit
// more misses a few more true matches, fewer than a full bucket's chance ones cost).
constexpr int kMaxKeyBits = 19;
constexpr std::size_t kBucketLoad = 2;
// The seed the key bits are drawn from, so that a library gives the same matches every run.
constexpr std::uint32_t kKeySeed = 20261224;

// x86-64's baseline has no popcount instruction, and the distances are most of a search's
// matching: the matching is also built for processors that have one, picked when it loads.
// ThreadSanitizer instruments the picking, which runs before it has started, so its builds have
// the baseline only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define WITH_POPCOUNT_INSTRUCTION [[gnu::target_clones("popcnt", "default")]]
#else
#define WITH_POPCOUNT_INSTRUCTION
#endif

int Distance(const std::array<std::uint64_t, 4>& a, const std::array<std::uint64_t, 4>& b)
{
    return std::popcount(a[0] ^ b[0]) + std::popcount(a[1] ^ b[1]) + std::popcount(a[2] ^ b[2]) + std::popcount(a[3] ^ b[3]);
}

}  // namespace

std::uint32_t PictureIndex::Key(const Table& table, const Descriptor& descriptor)
{
    std::uint32_t key = 0;
    for (const std::uint8_t bit : table.bits) key = (key << 1) | static_cast<std::uint32_t>((descriptor[bit >> 6] >> (bit & 63)) & 1);
    return key;
}

bool PictureIndex::Indexes(std::span<const ReferenceImage> library) const
{
    return std::ranges::equal(library, indexed, {}, [](const ReferenceImage& image) { return image.data.get(); });
}

void PictureIndex::Update(std::span<const ReferenceImage> library)
{
    if (Indexes(library)) return;
    std::vector<const ReferenceImageData*> pictures;
    for (const ReferenceImage& image : library) pictures.push_back(image.data.get());
    indexed = std::move(pictures);
    descriptors.clear();
    owners.clear();
    tables.clear();
    sameAs.assign(indexed.size(), -1);
    for (std::size_t position = 0; position < indexed.size(); ++position) {
        const auto* image = dynamic_cast<const VisionImage*>(indexed[position]);
        if (!image || image->descriptors.empty() || image->descriptors.type() != CV_8U || image->descriptors.cols != 32) continue;
        // A picture added again under another name (as a replay does) is indexed once: two copies
        // of every feature would fail each other's ratio test, and neither would ever be found.
        if (const int earlier = IndexedCopy(*image, position); earlier >= 0) {
            sameAs[position] = earlier;
            continue;
        }
        for (int feature = 0; feature < image->descriptors.rows; ++feature) {
            Descriptor descriptor;
            std::memcpy(descriptor.data(), image->descriptors.ptr(feature), sizeof descriptor);
            descriptors.push_back(descriptor);
            owners.emplace_back(static_cast<int>(position), feature);
        }
    }
    if (descriptors.empty()) return;
    int keyBits = kKeyBits;
    while (keyBits < kMaxKeyBits && descriptors.size() > kBucketLoad * (std::size_t{1} << keyBits)) ++keyBits;
    std::mt19937 random(kKeySeed);
    std::vector<std::uint8_t> all(256);
    std::iota(all.begin(), all.end(), std::uint8_t{0});
    for (int t = 0; t < kTables; ++t) {
        Table table;
        std::shuffle(all.begin(), all.end(), random);
        table.bits.assign(all.begin(), all.begin() + keyBits);
        std::vector<std::uint32_t> keys(descriptors.size());
        table.start.assign((std::size_t{1} << keyBits) + 1, 0);
        for (std::size_t i = 0; i < descriptors.size(); ++i) ++table.start[(keys[i] = Key(table, descriptors[i])) + 1];
        std::partial_sum(table.start.begin(), table.start.end(), table.start.begin());
        std::vector<std::uint32_t> next(table.start.begin(), table.start.end() - 1);
        table.entries.resize(descriptors.size());
        for (std::size_t i = 0; i < descriptors.size(); ++i) table.entries[next[keys[i]]++] = static_cast<std::uint32_t>(i);
        tables.push_back(std::move(table));
    }
}

WITH_POPCOUNT_INSTRUCTION std::vector<std::vector<FeatureMatch>> PictureIndex::Match(const cv::Mat& frameDescriptors, float ratio) const
{
    std::vector<std::vector<FeatureMatch>> matches(indexed.size());
    if (tables.empty() || frameDescriptors.empty() || frameDescriptors.type() != CV_8U || frameDescriptors.cols != 32)
        return matches;
    constexpr int kNone = std::numeric_limits<int>::max();
    std::vector<std::pair<const Table*, std::uint32_t>> probed;
    std::vector<std::span<const std::uint32_t>> buckets;
    std::vector<std::uint32_t> entries;
    for (int query = 0; query < frameDescriptors.rows; ++query) {
        Descriptor descriptor;
        std::memcpy(descriptor.data(), frameDescriptors.ptr(query), sizeof descriptor);
        // The nearest feature, and the nearest of a picture other than its own: a picture's
        // features are taken from several copies of it, so the same point of the same picture
        // is often the second nearest, and says nothing about ambiguity.
        int nearest = -1, distance = kNone, otherDistance = kNone;
        const auto consider = [&](std::uint32_t entry) {
            const int d = Distance(descriptor, descriptors[entry]);
            if (d >= otherDistance && d >= distance) return;
            const int picture = owners[entry].first;
            if (nearest >= 0 && picture == owners[static_cast<std::size_t>(nearest)].first) {
                if (d < distance) {
                    nearest = static_cast<int>(entry);
                    distance = d;
                }
            } else if (d < distance) {
                otherDistance = distance;
                nearest = static_cast<int>(entry);
                distance = d;
            } else {
                otherDistance = std::min(otherDistance, d);
            }
        };
        // The matching waits mostly on memory (bucket bounds, then the buckets' entries, then
        // descriptors, each scattered over tables larger than the cache): each of the three is
        // asked for for every bucket read before the first of them is used.
        probed.clear();
        for (const Table& table : tables) {
            const std::uint32_t key = Key(table, descriptor);
            const int bits = static_cast<int>(table.bits.size());
            for (int probe = -1; probe < bits; ++probe) {
                const std::uint32_t bucket = probe < 0 ? key : key ^ (1u << probe);
                __builtin_prefetch(&table.start[bucket]);
                probed.push_back({&table, bucket});
            }
        }
        buckets.clear();
        for (const auto& [table, bucket] : probed) {
            const std::uint32_t begin = table->start[bucket], end = table->start[bucket + 1];
            if (begin == end) continue;
            __builtin_prefetch(&table->entries[begin]);
            buckets.push_back({table->entries.data() + begin, table->entries.data() + end});
        }
        entries.clear();
        for (const std::span<const std::uint32_t> bucket : buckets)
            for (const std::uint32_t entry : bucket) {
                __builtin_prefetch(&descriptors[entry]);
                entries.push_back(entry);
            }
        for (const std::uint32_t entry : entries) consider(entry);
        if (nearest < 0 || distance > kMaxDistance) continue;
        if (otherDistance == kNone ? distance > kMaxLoneDistance : static_cast<float>(distance) >= ratio * static_cast<float>(otherDistance))
            continue;
        const auto [position, feature] = owners[static_cast<std::size_t>(nearest)];
        matches[static_cast<std::size_t>(position)].push_back({query, feature});
    }
    for (std::size_t position = 0; position < sameAs.size(); ++position)
        if (sameAs[position] >= 0) matches[position] = matches[static_cast<std::size_t>(sameAs[position])];
    return matches;
}

std::size_t PictureIndex::Original(std::size_t position) const
{
    return position < sameAs.size() && sameAs[position] >= 0 ? static_cast<std::size_t>(sameAs[position]) : position;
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
