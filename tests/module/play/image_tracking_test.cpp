// Trigger images into the tracker, and the recognition's rules, on the controller alone.
#include <chrono>
#include <functional>
#include <thread>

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
#include "support/tick_until.h"

namespace arhunt {
namespace {

// Calls OnImageLoaded and OnImageChanged of MainSceneLogic directly and watches the tracker's
// switch, the augmentAdded counter, the runtime library and the log. The fixture builds a small
// scene on a scripted AR backend and creates the logic object last, after the frames that bring
// the library. A load is counted at once while its picture joins the library in later frames, so
// the tests wait with TickUntil before they read the names. Recognition sets snaped and switches
// the tracker off, and loads that come later must leave it off.
class ImageTrackingTest : public ::testing::Test {
protected:
    ImageTrackingTest()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        Logger::LogSingle("image tracking test");
        // The backend is installed before the session and the tracker are created and before any
        // frame runs, so they start on the scripted one.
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
        // The point lies on the camera's ray through the given pixel, so projecting it back to the
        // screen gives that pixel again, which is what a window check needs.
        image->transform().SetPosition(rt::Camera::Main()->ScreenPointToRay(screen).GetPoint(1.0f));
        return image;
    }
    // Runs frames until `done`; the pictures are prepared on the worker, in wall-clock time.
    bool TickUntil(const std::function<bool()>& done) { return testing_support::TickUntil(app, done, 20.0); }
    std::vector<std::string> LibraryNames() const
    {
        std::vector<std::string> names;
        for (const auto& image : ar->myRuntimeImageLibrary->all()) names.push_back(image.name);
        return names;
    }
    // Reports a poster at the window's centre and requires that it is accepted. The flag snaped
    // must be false beforehand, because reports are ignored while it is set. The image goes into
    // updated, since entries in added do not lead to a recognition.
    void Recognise()
    {
        rt::ARTrackedImagesChangedEventArgs report;
        report.updated.push_back(Seen("poster", {logic->cx, logic->cy}, rt::TrackingState::Tracking));
        logic->OnImageChanged(report);
        ASSERT_TRUE(logic->Play().snaped);
    }
    long Count(const std::string& prefix) const
    {
        const auto lines = Logger::Lines();
        return std::ranges::count_if(lines, [&](const std::string& l) { return l.starts_with(prefix); });
    }

    std::shared_ptr<rt::ScriptedBackend> backend = std::make_shared<rt::ScriptedBackend>();
    rt::Application app;
    // These point to components held by objects of the application, so they are valid only while
    // app lives and are not deleted here.
    rt::ARTrackedImageManager* tracker = nullptr;
    ARManager* ar = nullptr;
    MainSceneLogic* logic = nullptr;
};

TEST_F(ImageTrackingTest, ImagesAreAddedUnderTheRequestIdAndNameWithTheTrackerOnAfterEachAdd)
{
    logic->augmentTotal = 3;
    // The library name is made of this id, the image name, a semicolon and the event id: "id-1",
    // "a" and 7 give "id-1a;7".
    ar->uuid = "id-1";
    const rt::Texture picture = testing_support::FeatureRichPicture(3);
    const ImageObject images[] = {{7, "a", "u"}, {7, "b", "u"}, {8, "c", "u"}};
    logic->OnImageLoaded(images[0], true, std::make_shared<rt::Texture>(picture));
    EXPECT_TRUE(tracker->IsEnabled());
    logic->OnImageLoaded(images[1], false, nullptr);
    logic->OnImageLoaded(images[1], false, nullptr);
    EXPECT_EQ(logic->augmentAdded, 1) << "failures are not counted";
    logic->OnImageLoaded(images[1], true, std::make_shared<rt::Texture>(picture));
    // The flat picture raises the counter to 3 but never reaches the library, which is why the
    // wait below is for two entries and not three.
    logic->OnImageLoaded(images[2], true, std::make_shared<rt::Texture>(testing_support::FlatPicture()));
    EXPECT_EQ(logic->augmentAdded, 3) << "a picture refused by the validation still counts";
    EXPECT_TRUE(tracker->IsEnabled());
    EXPECT_EQ(ar->myRuntimeImageLibrary->count(), 0u) << "the pictures are prepared on the worker";
    // The line shows 0 although one load succeeded: the progress is logged before the counter goes
    // up, so the first success reads 0/3.
    EXPECT_THAT(Logger::Lines(), ::testing::Contains("augmentAdded已加载0/3"));
    ASSERT_TRUE(TickUntil([&] { return ar->myRuntimeImageLibrary->count() == 2; }));
    EXPECT_EQ((*ar->myRuntimeImageLibrary)[0].name, "id-1a;7");
    EXPECT_FLOAT_EQ((*ar->myRuntimeImageLibrary)[0].size.x, 0.25f);
    EXPECT_EQ((*ar->myRuntimeImageLibrary)[1].name, "id-1b;7");
}

TEST_F(ImageTrackingTest, APictureLoadedAgainKeepsItsFirstNameAndStillCounts)
{
    logic->augmentTotal = 1;
    const auto poster = std::make_shared<rt::Texture>(testing_support::FeatureRichPicture(3));
    const auto changed = std::make_shared<rt::Texture>(testing_support::FeatureRichPicture(4));
    struct Load {
        const char* what;
        ImageObject image;
        std::shared_ptr<rt::Texture> picture;
        bool added;
    };
    // A load is a repeat only if event id, image name and picture content all match an earlier
    // one; the URL and the texture's address do not matter. Loads 1, 4, 5 and 6 are added, giving
    // "id-1a;7", "id-4a;8", "id-5b;7" and "id-6a;7", while 2, 3 and 7 are repeats that still
    // count.
    const Load loads[] = {
        {"first", {7, "a", "u"}, poster, true},
        {"the same again", {7, "a", "u2"}, poster, false},
        {"a copy of the same picture", {7, "a", "u"}, std::make_shared<rt::Texture>(*poster), false},
        {"the same picture of another event", {8, "a", "u"}, poster, true},
        {"the same picture under another name", {7, "b", "u"}, poster, true},
        {"the name's picture changed", {7, "a", "u"}, changed, true},
        {"the changed one again", {7, "a", "u"}, changed, false},
    };
    std::vector<std::string> expected;
    int load = 0;
    for (const Load& l : loads) {
        SCOPED_TRACE(l.what);
        ar->uuid = "id-" + std::to_string(++load);
        // Switched off by hand so that finding it on afterwards proves that this load did it,
        // repeats included.
        tracker->SetEnabled(false);
        logic->OnImageLoaded(l.image, true, l.picture);
        EXPECT_EQ(logic->augmentAdded, load);
        EXPECT_TRUE(tracker->IsEnabled());
        if (l.added) expected.push_back(ar->uuid + *l.image.imageName + ";" + std::to_string(l.image.arEventId));
        ASSERT_TRUE(TickUntil([&] { return ar->myRuntimeImageLibrary->count() == expected.size(); }));
        // For a repeat the library already has the expected size, so the wait above shows little;
        // one more frame gives a wrongly added picture a chance to appear before the names are
        // compared.
        app.Tick(1.0f / 60);
        EXPECT_EQ(LibraryNames(), expected);
    }
    // Loads 2 and 3 match the first entry. Load 7 matches the changed picture stored as "id-6a;7",
    // so it does not add to this count.
    EXPECT_EQ(Count("OnImageLoaded: a is in the tracker already, as id-1a;7"), 2);
}

TEST_F(ImageTrackingTest, AnAddAfterTheRecognitionLeavesTheTrackerOffWhateverTheOrder)
{
    // "a": a picture loaded, "r": the poster recognised; every order of two loads and the recognition.
    std::size_t pictures = 0;
    for (const std::string order : {"aar", "ara", "raa"}) {
        SCOPED_TRACE(order);
        pictures += 2;
        // The rounds share one logic object and one library, so the flag is reset by hand, the
        // total is raised by two from the current count, and pictures keeps growing: 2, 4, then 6.
        logic->Play().snaped = false;
        logic->augmentTotal = logic->augmentAdded + 2;
        tracker->SetEnabled(false);
        int load = 0;
        for (const char step : order) {
            if (step == 'r') {
                // Turned on first, so that the off state checked below is the work of the
                // recognition and not left over from the reset.
                tracker->SetEnabled(true);
                Recognise();
            } else {
                ++load;
                // The order is part of the name ("aar1", "ara1"), because the same two pictures
                // come back in each round and would count as repeats under an equal name.
                logic->OnImageLoaded({7, order + std::to_string(load), "u"}, true,
                                     std::make_shared<rt::Texture>(testing_support::FeatureRichPicture(static_cast<std::uint32_t>(load))));
            }
            if (logic->Play().snaped) {
                EXPECT_FALSE(tracker->IsEnabled()) << "after " << step;
            } else {
                EXPECT_TRUE(tracker->IsEnabled()) << "after " << step;
            }
            for (int frame = 0; frame < 3; ++frame) app.Tick(1.0f / 60);  // the queued job that switches it on
            EXPECT_EQ(tracker->IsEnabled(), !logic->Play().snaped) << "frames after " << step;
        }
        ASSERT_TRUE(TickUntil([&] { return ar->myRuntimeImageLibrary->count() == pictures; }));
        EXPECT_FALSE(tracker->IsEnabled()) << "pictures joining the library switch nothing on";
    }
}

TEST_F(ImageTrackingTest, ABrokenAddIsLoggedAndLeavesTheTrackerOff)
{
    logic->augmentTotal = 1;
    tracker->SetEnabled(true);
    // Success is reported but there is no texture. The tracker goes off for the add and is not
    // switched on again when the add fails, and the counter stays at 0.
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
    // Entries are tried in order. The second lies one pixel beyond the window's half width and
    // fails; the third lies one pixel within its half height and is taken. The fourth sits in the
    // centre and would qualify, but the search has ended by then.
    report.updated = {Seen("limited", centre, rt::TrackingState::Limited),
                      Seen("outside", centre + glm::vec2(logic->offsetw + 1.0f, 0), rt::TrackingState::Tracking),
                      Seen("first", centre + glm::vec2(0, logic->offseth - 1.0f), rt::TrackingState::Tracking),
                      Seen("second", centre, rt::TrackingState::Tracking)};
    logic->OnImageChanged(report);
    EXPECT_TRUE(logic->Play().snaped);
    EXPECT_FALSE(tracker->IsEnabled());
    EXPECT_EQ(Count("Tracking已识别："), 1);
    EXPECT_THAT(Logger::Lines(), ::testing::Contains("Tracking已识别：first"));
    EXPECT_EQ(Count("!snaped-------------"), 1) << "the limited one is skipped without a look";
    // The same report still holds images that would qualify, so an unchanged count shows that
    // snaped alone blocks them.
    logic->OnImageChanged(report);
    EXPECT_EQ(Count("Tracking已识别："), 1) << "ignored until the play is reset";
}

}  // namespace
}  // namespace arhunt
