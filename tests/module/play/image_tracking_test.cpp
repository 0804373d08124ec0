// Trigger images into the tracker, and the recognition's rules, on the controller alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/frame/logger.h"
#include "module/frame/main_thread_dispatcher.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "runtime/ar/ar_session.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/ar_tracked_image.h"
#include "runtime/ar/ar_tracked_image_manager.h"
#include "runtime/ar/scripted_backend.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/camera.h"
#include "support/test_pictures.h"

namespace arhunt {
namespace {

class ImageTrackingTest : public ::testing::Test {
protected:
    ImageTrackingTest()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        Logger::LogSingle("image tracking test");
        rt::ARSystem::Current().SetBackend(backend);
        app.CreateObject("AR Session")->AddComponent<rt::ARSession>();
        tracker = app.CreateObject("XR Origin")->AddComponent<rt::ARTrackedImageManager>();
        app.CreateObject("AR Camera")->AddComponent<rt::Camera>()->isMain = true;
        app.CreateObject("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
        ar = app.CreateObject("GameRoot")->AddComponent<ARManager>();
        ar->Init();
        // The library comes with the framework's availability answer.
        for (int i = 0; i < 3 && !ar->myRuntimeImageLibrary; ++i) app.Tick(1.0f / 60);
        // Made after the last frame: no start-up runs, the tests call the operations themselves.
        logic = app.CreateObject("MainSceneLogic")->AddComponent<MainSceneLogic>();
    }
    ~ImageTrackingTest() override { rt::PlatformLog::SetSink({}); }

    // A tracked image at `screen` a metre from the camera.
    rt::ARTrackedImage* Seen(const std::string& name, glm::vec2 screen, rt::TrackingState state)
    {
        auto* image = app.CreateObject(name)->AddComponent<rt::ARTrackedImage>();
        image->referenceImage.name = name;
        image->trackingState = state;
        image->transform().SetPosition(rt::Camera::Main()->ScreenPointToRay(screen).GetPoint(1.0f));
        return image;
    }
    long Count(const std::string& prefix) const
    {
        const auto lines = Logger::Lines();
        return std::ranges::count_if(lines, [&](const std::string& l) { return l.starts_with(prefix); });
    }

    std::shared_ptr<rt::ScriptedBackend> backend = std::make_shared<rt::ScriptedBackend>();
    rt::Application app;
    rt::ARTrackedImageManager* tracker = nullptr;
    ARManager* ar = nullptr;
    MainSceneLogic* logic = nullptr;
};

TEST_F(ImageTrackingTest, ImagesAreAddedUnderTheRequestIdAndNameWithTheTrackerOnAfterEachAdd)
{
    logic->augmentTotal = 3;
    ar->uuid = "id-1";
    const rt::Texture picture = testing_support::FeatureRichPicture(3);
    const ImageObject images[] = {{7, "a", "u"}, {7, "b", "u"}, {8, "c", "u"}};
    logic->OnImageLoaded(images[0], true, std::make_shared<rt::Texture>(picture));
    EXPECT_TRUE(tracker->IsEnabled());
    logic->OnImageLoaded(images[1], false, nullptr);
    logic->OnImageLoaded(images[1], false, nullptr);
    EXPECT_EQ(logic->augmentAdded, 1) << "failures are not counted";
    logic->OnImageLoaded(images[1], true, std::make_shared<rt::Texture>(picture));
    logic->OnImageLoaded(images[2], true, std::make_shared<rt::Texture>(testing_support::FlatPicture()));
    EXPECT_EQ(logic->augmentAdded, 3) << "a picture refused by the validation still counts";
    EXPECT_TRUE(tracker->IsEnabled());
    ASSERT_EQ(ar->myRuntimeImageLibrary->count(), 2u);
    EXPECT_EQ((*ar->myRuntimeImageLibrary)[0].name, "id-1a;7");
    EXPECT_FLOAT_EQ((*ar->myRuntimeImageLibrary)[0].size.x, 0.25f);
    EXPECT_THAT(Logger::Lines(), ::testing::Contains("augmentAdded已加载2/3"));
}

TEST_F(ImageTrackingTest, ABrokenAddIsLoggedAndLeavesTheTrackerOff)
{
    logic->augmentTotal = 1;
    tracker->SetEnabled(true);
    logic->OnImageLoaded({7, "a", "u"}, true, nullptr);
    EXPECT_FALSE(tracker->IsEnabled());
    EXPECT_EQ(logic->augmentAdded, 0);
    EXPECT_EQ(Count("OnImageLoadedError:"), 1);
}

TEST_F(ImageTrackingTest, OnlyTheFirstUpdatedImageInFullTrackingStrictlyInsideTheWindowRecognises)
{
    tracker->SetEnabled(true);
    const glm::vec2 centre{logic->cx, logic->cy};
    rt::ARTrackedImagesChangedEventArgs report;
    report.added.push_back(Seen("added", centre, rt::TrackingState::Tracking));
    report.updated = {Seen("limited", centre, rt::TrackingState::Limited),
                      Seen("outside", centre + glm::vec2(logic->offsetw + 1.0f, 0), rt::TrackingState::Tracking),
                      Seen("first", centre + glm::vec2(0, logic->offseth - 1.0f), rt::TrackingState::Tracking),
                      Seen("second", centre, rt::TrackingState::Tracking)};
    logic->OnImageChanged(report);
    EXPECT_TRUE(logic->snaped);
    EXPECT_FALSE(tracker->IsEnabled());
    EXPECT_EQ(Count("Tracking已识别："), 1);
    EXPECT_THAT(Logger::Lines(), ::testing::Contains("Tracking已识别：first"));
    EXPECT_EQ(Count("!snaped-------------"), 1) << "the limited one is skipped without a look";
    logic->OnImageChanged(report);
    EXPECT_EQ(Count("Tracking已识别："), 1) << "ignored until the play is reset";
}

}  // namespace
}  // namespace arhunt
