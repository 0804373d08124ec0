// The library's feature index: which picture a frame feature is matched to, and when it is
// too ambiguous to be matched at all.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "runtime/ar/picture_index.h"
#include "runtime/ar/vision_image.h"

namespace {

using Bits = std::vector<int>;

cv::Mat RandomDescriptor(std::mt19937& random)
{
    cv::Mat descriptor(1, 32, CV_8U);
    for (int i = 0; i < 32; ++i) descriptor.at<std::uint8_t>(0, i) = static_cast<std::uint8_t>(random() & 0xff);
    return descriptor;
}

// `descriptor` with the given bits flipped.
cv::Mat Flipped(const cv::Mat& descriptor, const Bits& bits)
{
    cv::Mat flipped = descriptor.clone();
    for (const int bit : bits) flipped.at<std::uint8_t>(0, bit / 8) ^= static_cast<std::uint8_t>(1u << (bit % 8));
    return flipped;
}

Bits Range(int from, int to)
{
    Bits bits;
    for (int bit = from; bit < to; ++bit) bits.push_back(bit);
    return bits;
}

std::shared_ptr<rt::VisionImage> Picture(const std::vector<cv::Mat>& descriptors)
{
    auto image = std::make_shared<rt::VisionImage>();
    cv::vconcat(descriptors, image->descriptors);
    image->planePoints.assign(descriptors.size(), {});
    image->angles.assign(descriptors.size(), 0.0f);
    return image;
}

std::vector<rt::ReferenceImage> Library(const std::vector<std::shared_ptr<rt::VisionImage>>& pictures)
{
    std::vector<rt::ReferenceImage> library;
    for (const auto& picture : pictures)
        library.push_back({"picture " + std::to_string(library.size()), {0.25f, 0.25f}, library.size(), picture});
    return library;
}

struct Case {
    const char* what;
    const std::vector<std::shared_ptr<rt::VisionImage>>* library;
    Bits fromA;  // the frame feature: A's point with these bits flipped
    int picture;  // the library position matched, or -1
};

TEST(PictureIndexTest, AFeatureGoesToThePictureItIsNearestToUnlessAnotherPictureIsNearlyAsNear)
{
    std::mt19937 random(7);
    const cv::Mat a = RandomDescriptor(random);
    // A's point is seen in two copies of A, 3 bits apart. B has a point much like it (10 bits
    // away) and C none.
    const auto pictureA = Picture({a, Flipped(a, {100, 140, 200})});
    const auto pictureB = Picture({Flipped(a, Range(0, 10)), RandomDescriptor(random)});
    const auto pictureC = Picture({RandomDescriptor(random), RandomDescriptor(random)});
    const std::vector<std::shared_ptr<rt::VisionImage>> withB{pictureA, pictureB}, withC{pictureA, pictureC};

    const Case cases[] = {
        {"far nearer A than B", &withB, {20, 30, 40}, 0},
        {"nearer A than B by the ratio", &withB, Range(0, 4), 0},
        {"as near B as A", &withB, Range(0, 5), -1},
        {"nearer B than A by the ratio", &withB, Range(0, 7), 1},
        // 12 bits from one copy of A and 15 from the other: the second nearest is A's own point.
        {"near only A's two copies", &withC, Range(20, 32), 0},
    };
    for (const Case& c : cases) {
        rt::PictureIndex index;
        index.Update(Library(*c.library));
        const std::vector<std::vector<rt::FeatureMatch>> matches = index.Match(Flipped(a, c.fromA), 0.75f);
        ASSERT_EQ(matches.size(), 2u) << c.what;
        for (int picture = 0; picture < 2; ++picture)
            EXPECT_EQ(matches[static_cast<std::size_t>(picture)].size(), picture == c.picture ? 1u : 0u) << c.what;
    }
}

TEST(PictureIndexTest, APictureInTheLibraryTwiceIsMatchedAtBothPlacesAndAChangedLibraryIsIndexedAgain)
{
    std::mt19937 random(11);
    const cv::Mat a = RandomDescriptor(random), b = RandomDescriptor(random);
    const auto pictureA = Picture({a}), copyOfA = Picture({a.clone()}), pictureB = Picture({b});
    rt::PictureIndex index;
    index.Update(Library({pictureA, pictureB, copyOfA}));
    auto matches = index.Match(Flipped(a, {1, 2}), 0.75f);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].size(), 1u);
    EXPECT_TRUE(matches[1].empty());
    ASSERT_EQ(matches[2].size(), 1u);
    EXPECT_EQ(matches[2][0].pictureFeature, 0);

    index.Update(Library({pictureB}));
    matches = index.Match(Flipped(b, {3}), 0.75f);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].size(), 1u);
    EXPECT_TRUE(index.Match(Flipped(a, {1, 2}), 0.75f)[0].empty());
}

}  // namespace
