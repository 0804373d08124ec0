// The vision backend searching on its own thread: the frame that asks for a search goes on at
// once, and what the search found is taken by a later frame and placed where the picture is by
// then. Each frame waits for the search in flight first, so that every run gives one answer.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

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

}  // namespace
