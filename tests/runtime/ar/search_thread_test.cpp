// The vision backend searching on its own thread: the frame that asks for a search goes on at
// once, and what the search found is taken by a later frame and placed where the picture is by
// then. Each frame waits for the search in flight first, so that every run gives one answer.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "runtime/ar/camera_degradation.h"
#include "support/test_photographs.h"
#include "support/test_pictures.h"
#include "vision_fixture.h"

namespace {

using testing_support::FeatureRichPicture;

constexpr float kWidth = 0.25f;

class SearchThreadTest : public ar_test::VisionFixture {
protected:
    void SetUp() override
    {
        camera = std::make_shared<rt::SimulatedCamera>();
        backend = std::make_shared<rt::VisionBackend>(camera);
        Install(backend);
    }

    // A frame once the search in flight has finished; whether one was in flight.
    bool FrameAfterSearch()
    {
        const bool waited = backend->WaitForSearch();
        Tick();
        return waited;
    }
};

TEST_F(SearchThreadTest, APictureIsReportedByTheFrameAfterItsSearchWhereItIsThen)
{
    const rt::Texture picture = FeatureRichPicture(71);
    ASSERT_EQ(Add(picture, "A", kWidth), rt::AddReferenceImageJobStatus::Success);
    const rt::Pose first = ar_test::Facing({0.0f, 0.0f, 0.5f}, 15.0f);
    const std::size_t placed = camera->Place(picture, first, kWidth);
    EXPECT_FALSE(FrameAfterSearch()) << "nothing was searched before";
    EXPECT_TRUE(reports.empty()) << "the search of the first frame is still running";
    // The picture moves on about 8 pixels before the next frame takes the search's result.
    rt::Pose moved = first;
    moved.position.x += 0.01f;
    camera->Move(placed, moved);
    EXPECT_TRUE(FrameAfterSearch());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].added, std::vector<std::string>{"A"});
    const rt::ARTrackedImage* image = tracker->Find(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->trackingState, rt::TrackingState::Tracking);
    const rt::Pose reported{image->transform().position(), image->transform().rotation()};
    EXPECT_LT(CornerError(reported, moved, {kWidth, kWidth}), 1.5f) << "placed in the frame that reports it";
    EXPECT_GT(CornerError(reported, first, {kWidth, kWidth}), 5.0f);
    EXPECT_EQ(backend->framesSearched(), 1);
}

// A search's result is for the library it searched and the frames it was asked for: the next
// frame finds nothing from it in a new library (the picture there is another entry) or after
// frames without the tracker; a search of its own finds the picture again.
TEST_F(SearchThreadTest, WhatASearchFoundIsDroppedWhenTheLibraryWasReplaced)
{
    const rt::Texture picture = FeatureRichPicture(72);
    ASSERT_EQ(Add(picture, "A", kWidth), rt::AddReferenceImageJobStatus::Success);
    camera->Place(picture, ar_test::Facing({0.0f, 0.0f, 0.5f}), kWidth);
    FrameAfterSearch();
    library = std::dynamic_pointer_cast<rt::MutableRuntimeReferenceImageLibrary>(tracker->CreateRuntimeLibrary());
    tracker->SetReferenceLibrary(library);
    ASSERT_EQ(Add(picture, "A again", kWidth), rt::AddReferenceImageJobStatus::Success);
    EXPECT_TRUE(FrameAfterSearch());
    for (const ar_test::Report& report : reports) EXPECT_TRUE(report.added.empty());
    FrameAfterSearch();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().added, std::vector<std::string>{"A again"});
}

TEST_F(SearchThreadTest, WhatASearchFoundIsDroppedWhenTheTrackerWasOff)
{
    const rt::Texture picture = FeatureRichPicture(72);
    ASSERT_EQ(Add(picture, "A", kWidth), rt::AddReferenceImageJobStatus::Success);
    camera->Place(picture, ar_test::Facing({0.0f, 0.0f, 0.5f}), kWidth);
    FrameAfterSearch();
    tracker->SetEnabled(false);
    EXPECT_TRUE(FrameAfterSearch());
    tracker->SetEnabled(true);
    Tick();
    EXPECT_TRUE(reports.empty());
    FrameAfterSearch();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].added, std::vector<std::string>{"A"});
}

TEST_F(SearchThreadTest, APictureNotInTheLibraryIsNeverReported)
{
    ASSERT_EQ(Add(FeatureRichPicture(73), "A", kWidth), rt::AddReferenceImageJobStatus::Success);
    camera->Place(FeatureRichPicture(74), ar_test::Facing({0.0f, 0.0f, 0.5f}), kWidth);
    for (int frame = 0; frame < 6; ++frame) FrameAfterSearch();
    EXPECT_TRUE(reports.empty());
    EXPECT_GE(backend->framesSearched(), 5) << "searched again as soon as each search ends";
}

// A 0.25 m poster of smooth texture 1.5 m away, under shop light: its corners are in a few
// places, and its inliers, though many, span too little of it to place the rest of it by; the
// alignment of its pixels from their affine map does, over the whole picture, and the next
// search confirms it where it flowed.
TEST_F(SearchThreadTest, AFarPosterWhoseFeaturesAreBunchedIsPlacedByItsPixels)
{
    constexpr float kSmall = 0.25f;
    const rt::Texture poster = testing_support::PhotoPoster(19);
    ASSERT_EQ(Add(poster, "far", kSmall), rt::AddReferenceImageJobStatus::Success);
    camera->SetBackdrop(rt::Illuminated(testing_support::PhotoScene(0), {1.15f, 1.0f, 0.75f}));
    camera->degradation = {.exposure = 1.2667f, .gamma = 0.9099f, .readNoise = 2.0f, .shotNoise = 6.0f, .jpegQuality = 80, .seed = 2879572203u};
    const rt::Pose start = ar_test::Facing({0.0738f, 0.0672f, 1.5f}, 0.0f, -4.13f);
    const std::size_t placed = camera->Place(rt::Illuminated(poster, {1.15f, 1.0f, 0.75f}, 0.023f), start, kSmall);
    float error = -1.0f;
    for (int frame = 0; frame < 3 && error < 0.0f; ++frame) {
        rt::Pose pose = start;
        pose.position.x += 0.001f * static_cast<float>(frame);
        camera->Move(placed, pose);
        FrameAfterSearch();
        const rt::ARTrackedImage* image = tracker->Find(0);
        if (image && image->trackingState == rt::TrackingState::Tracking)
            error = CornerError({image->transform().position(), image->transform().rotation()}, pose, {kSmall, kSmall});
    }
    ASSERT_GE(error, 0.0f) << "not reported within three frames";
    EXPECT_LE(error, 4.0f);
}

}  // namespace
