// The AR manager at the border with the host: the session string, its log line, the host calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "module/frame/commands.h"
#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/session/ar_manager.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/scripted_backend.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/screen.h"
#include "runtime/core/time.h"
#include "support/recording_host_bridge.h"

namespace arhunt {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs a manager on a "GameRoot" object in an application of its own, with a recording bridge as
// host. Platform log lines are gathered in log, so a test can compare the lines and the host calls
// that one operation causes.
class ARManagerTest : public ::testing::Test {
protected:
    ARManagerTest()
    {
        // The empty sink keeps the lines out of the real output, while the hook still sees each of
        // them and copies it, since a string_view does not own its text.
        rt::PlatformLog::SetSink([](std::string_view) {});
        rt::PlatformLog::SetHook([this](std::string_view line) { log.emplace_back(line); });
        // The settings are shared by the whole process, so they are saved before the test's own
        // replace them.
        savedSettings = DeploySettings::Current();
        DeploySettings settings;
        // The host class names expected further down start with this package, as in
        // "test.host.PlayerActivity".
        settings.hostPackage = "test.host";
        DeploySettings::Set(settings);
        rt::HostBridge::Install(bridge);
        ar = app.CreateObject("GameRoot")->AddComponent<ARManager>();
        ar->Init();
        app.Tick(1.0f / 60);
        // Whatever Init and the first frame logged is dropped here, so a test sees just the lines
        // that it causes itself.
        log.clear();
    }
    // The hook writes into log, and app, declared before log, is destroyed after it. Hook and
    // bridge therefore have to be taken away here, while the members still exist.
    ~ARManagerTest() override
    {
        rt::HostBridge::Install(nullptr);
        DeploySettings::Set(savedSettings);
        rt::PlatformLog::SetHook({});
        rt::PlatformLog::SetSink({});
    }
    // Takes the host's way in: the message is addressed to the object by name, and the frame that
    // follows delivers it, so its effect can be checked as soon as this returns.
    void Send(const std::string& method, const std::string& argument = {})
    {
        app.PostHostMessage("GameRoot", method, argument);
        app.Tick(1.0f / 60);
    }

    rt::Application app;
    std::shared_ptr<testing_support::RecordingHostBridge> bridge = std::make_shared<testing_support::RecordingHostBridge>();
    std::vector<std::string> log;
    ARManager* ar = nullptr;
    // The settings in use before the test, put back after it.
    DeploySettings savedSettings;
};

TEST_F(ARManagerTest, SessionStringsSetTheIdentityPartByPart)
{
    struct Case {
        const char* session;
        const char *user, *device, *token, *event;
    };
    // Parts are told apart by position. An empty part overwrites the old value, but a part that is
    // absent at the end leaves it alone: "u1;d1;t1" has no fourth part, so the event id stays
    // "e0".
    const Case cases[] = {
        {"u1;d1;t1;e1", "u1", "d1", "t1", "e1"},
        {"u1;d1;t1;e1;x", "u1", "d1", "t1", "e1"},  // the fifth part is ignored
        {"u1;;t1;e1", "u1", "", "t1", "e1"},          // an empty device id: start-up keeps waiting
        {"u1;d1;t1", "u1", "d1", "t1", "e0"},         // the event id keeps its value
        {" u1 ;d%201", " u1 ", "d%201", "t0", "e0"},  // nothing trimmed or decoded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        // Gives all four parts known values first. Without this, a part that was kept could not be
        // told from one left by the previous case.
        Send("CallAppFun", "u0;d0;t0;e0");
        Send("CallAppFun", c.session);
        EXPECT_EQ(ar->userId, c.user);
        EXPECT_EQ(ar->DeviceId(), c.device);
        EXPECT_EQ(ar->token, c.token);
        EXPECT_EQ(ar->eventId, c.event);
    }
}

TEST_F(ARManagerTest, TheAccessTokenNeverReachesTheLog)
{
    Send("CallAppFun", "u1;d1;s3cr3t;e1");
    // The line keeps the other three parts as they came and puts *** where the token stood.
    EXPECT_THAT(log, ElementsAre("CallAppFun:u1;d1;***;e1"));
    Send("TestCallAppFun");
    // log still holds the line of the first session, so this covers both messages.
    EXPECT_THAT(log, Each(Not(HasSubstr("s3cr3t"))));
    EXPECT_THAT(log, Each(Not(HasSubstr(";token"))));

    // The development hook's session: a user numbered 0 to 205, its own device and token.
    ASSERT_THAT(ar->userId, ::testing::MatchesRegex("CallAppFun[0-9]+"));
    // "CallAppFun" has 10 letters, so substr(10) leaves the digits: "CallAppFun37" gives 37. The
    // assertion before it stops the test if no digits follow, where stoi would throw.
    EXPECT_LE(std::stoi(ar->userId.substr(10)), 205);
    EXPECT_EQ(ar->DeviceId(), "device");
    EXPECT_EQ(ar->eventId, "e1");
}

TEST_F(ARManagerTest, EachOperationLogsItsLineAndCallsItsHostMethod)
{
    // One row holds an operation with everything it may be seen to do: at most one log line and
    // exactly one host call. An operation that logs a second line or calls twice fails its row.
    struct Case {
        std::function<void(ARManager&)> operation;
        const char* line;  // "" for none
        // Given without the package; "test.host." is put in front when it is compared.
        const char* hostClass;
        const char* method;
        std::vector<std::string> args;
        // Says whether the call asked the host for a string or for nothing. The recorder keeps
        // this with the call, so a mix-up of the two kinds shows even when the answer is ignored.
        rt::HostResultKind result;
    };
    using K = rt::HostResultKind;
    const Case cases[] = {
        {[](ARManager& a) { a.HideSplash(); }, "HideSplash-android", "PlayerActivity", "HideSplash", {}, K::Void},
        {[](ARManager& a) { a.OpenQRActivity(); }, "OpenQRActivity", "PlayerActivity", "OpenQRActivity", {}, K::String},
        {[](ARManager& a) { a.OpenAdvActivity("L"); }, "OpenAdvActivity", "PlayerActivity", "OpenAdvActivity", {"L"}, K::String},
        {[](ARManager& a) { a.OpenGuardActivity("G"); }, "OpenGuardActivity", "PlayerActivity", "OpenGuardActivity", {"G"}, K::String},
        {[](ARManager& a) { a.OpenChartsActivity("C"); }, "OpenChartsActivity", "PlayerActivity", "OpenChartsActivity", {"C"}, K::String},
        {[](ARManager& a) { a.OpenEventActivity("E"); }, "OpenEventActivity", "PlayerActivity", "OpenEventActivity", {"E"}, K::String},
        {[](ARManager&) { GameCloseCommand().Excute(); }, "Game-onGameClose", "PlayerActivity", "OnBackButtonClicked", {}, K::String},
        {[](ARManager& a) { a.ChangeSplash(); }, "", "MainActivity", "ChangeSplash", {}, K::Void},
        {[](ARManager& a) { EXPECT_EQ(a.CallNativeMethod("Named"), "answer"); }, "", "MainActivity", "Named", {}, K::String},
        {[](ARManager& a) { a.CallNativeMethodVoid("Named"); }, "", "MainActivity", "Named", {}, K::Void},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Log and calls are emptied for each row, because the checks below compare the whole log
        // and read the first call.
        log.clear();
        bridge->calls.clear();
        c.operation(*ar);
        // *c.line is the first character, which is zero for "", so such a row expects an empty log
        // and not one empty line.
        EXPECT_EQ(log, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        // Stops the test on a wrong count, since the next lines read calls[0].
        ASSERT_EQ(bridge->calls.size(), 1u);
        EXPECT_EQ(bridge->calls[0].className, std::string("test.host.") + c.hostClass);
        EXPECT_EQ(bridge->calls[0].method, c.method);
        EXPECT_EQ(bridge->calls[0].args, c.args);
        EXPECT_EQ(bridge->calls[0].result, c.result);
    }
}

TEST_F(ARManagerTest, AwardSignsReachTheHostAsOneJoinedArgument)
{
    // The signs become one argument with ";" between them: three give "a;b;c", and a single one
    // gives "a" without a separator.
    ar->OpenAwardActivity({"a", "b", "c"});
    ar->OpenAwardActivity({"a"});
    ASSERT_EQ(bridge->calls.size(), 2u);
    EXPECT_THAT(bridge->calls[0].args, ElementsAre("a;b;c"));
    EXPECT_THAT(bridge->calls[1].args, ElementsAre("a"));
    // The console starts again with the award's lines.
    EXPECT_THAT(Logger::Lines(), ElementsAre("dd", "登入领券OpenAwardActivity0000", "登入领券OpenAwardActivity0000",
                                             "OpenAwardActivity0000a", "OpenAwardActivitya"));
}

TEST_F(ARManagerTest, WithoutAHostEveryCallDoesNothingAndTheModuleRuns)
{
    // With no bridge installed, the operations must return quietly, and a call that wants a string
    // gets an empty one.
    rt::HostBridge::Install(nullptr);
    ar->HideSplash();
    ar->OpenQRActivity();
    ar->OpenAdvActivity("L");
    ar->OpenAwardActivity({"a"});
    GameCloseCommand().Excute();
    EXPECT_EQ(ar->CallNativeMethod("Named"), "");
    for (int i = 0; i < 3; ++i) app.Tick(1.0f / 60);
    // The session string comes through the application's message queue and not through the bridge,
    // so it must still set the identity.
    Send("CallAppFun", "u1;d1;t1;e1");
    EXPECT_EQ(ar->DeviceId(), "d1");

    rt::HostBridge::Install(bridge);
    // A bridge that is there but fails has to look the same to the caller as no bridge: an empty
    // string and no exception.
    bridge->failing = true;
    EXPECT_EQ(ar->CallNativeMethod("Named"), "");
}

TEST_F(ARManagerTest, GameEventsReachItOnlyWhileItLives)
{
    GameStartCommand().Excute();
    EXPECT_THAT(log, ElementsAre("Game-onGameStart"));
    // ar points to a destroyed component from here on, so the rest of the test works through the
    // commands and the recorded calls and lines alone.
    app.DestroyImmediate(&ar->sceneObject());
    bridge->calls.clear();
    log.clear();
    // On a living manager this command makes one host call and logs one line. Now both records
    // must stay empty, which shows that its listeners went with it.
    GameCloseCommand().Excute();
    GameStartCommand().Excute();
    EXPECT_TRUE(bridge->calls.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(ARManagerTest, InitFixesTheScreenAndDrawsARequestId)
{
    const rt::ScreenState& screen = rt::Screen::state();
    EXPECT_EQ(screen.sleepTimeout, rt::kSleepNever);
    EXPECT_EQ(rt::Time::targetFrameRate(), 60);
    EXPECT_FALSE(screen.autorotateToLandscapeLeft);
    EXPECT_FALSE(screen.autorotateToLandscapeRight);
    EXPECT_FALSE(screen.autorotateToPortraitUpsideDown);
    EXPECT_EQ(screen.orientation, rt::ScreenOrientation::Portrait);

    // A copy, because Genuuid replaces the member that it is compared with below.
    const std::string first = ar->uuid;
    // The fixed 4 and the [89ab] are the version and variant digits of a random UUID; the other
    // digits are free.
    EXPECT_THAT(first, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    ar->Genuuid();
    EXPECT_NE(ar->uuid, first);
}

TEST_F(ARManagerTest, WithoutAnImageTrackerTheLibraryStaysNoneAndTheFailureIsLogged)
{
    EXPECT_FALSE(ar->arTrackedImageManager);
    EXPECT_FALSE(ar->myRuntimeImageLibrary);
    // The fixture's scene has no tracker to find. The first marker line shows that the step was
    // reached, and the second carries the reason for the failure instead of letting it pass
    // silently.
    ar->GetARComponent();
    EXPECT_THAT(log, ::testing::Contains("myRuntimeImageLibrary1"));
    EXPECT_THAT(log, ::testing::Contains("InitImageLibthe scene has no image tracker"));
}

// Does without the fixture, because each pass needs an application of its own in which the session
// and the tracker exist before the manager's Init.
TEST(ARManagerComponents, TheTrackerGetsAnEmptyMutableLibraryAndIsSwitchedOff)
{
    rt::PlatformLog::SetSink([](std::string_view) {});
    // Both passes go the same way until the library is made; the backend's flag alone decides
    // whether the manager ends up with one.
    for (const bool mutableLibrary : {true, false}) {
        SCOPED_TRACE(mutableLibrary ? "mutable backend" : "fixed backend");
        rt::Application app;
        auto backend = std::make_shared<rt::ScriptedBackend>();
        backend->mutableLibrary = mutableLibrary;
        rt::ARSystem::Current().SetBackend(backend);
        auto* session = app.CreateObject("AR Session")->AddComponent<rt::ARSession>();
        auto* tracker = app.CreateObject("XR Origin")->AddComponent<rt::ARTrackedImageManager>();
        auto* ar = app.CreateObject("GameRoot")->AddComponent<ARManager>();
        ar->Init();
        // Init alone must not make the library. The checks after the three frames look for it,
        // once the session has reached tracking.
        EXPECT_FALSE(ar->myRuntimeImageLibrary) << "made once the framework has said whether AR is available";
        EXPECT_EQ(tracker->referenceLibrary(), nullptr);
        // Three frames are enough for the scripted session to reach SessionTracking, which the
        // next check confirms before anything that depends on it.
        for (int frame = 0; frame < 3; ++frame) app.Tick(1.0f / 60);
        EXPECT_EQ(rt::ARSession::state(), rt::ARSessionState::SessionTracking);
        EXPECT_EQ(ar->arSession.Get(), session);
        EXPECT_EQ(ar->arTrackedImageManager.Get(), tracker);
        EXPECT_EQ(tracker->requestedMaxNumberOfMovingImages, 16);
        EXPECT_FALSE(tracker->IsEnabled()) << "tracking starts when the trigger images are in";
        if (mutableLibrary) {
            ASSERT_TRUE(ar->myRuntimeImageLibrary);
            EXPECT_EQ(ar->myRuntimeImageLibrary->count(), 0u);
            // Manager and tracker must hold the same library object, so that images added through
            // one are known to the other.
            EXPECT_EQ(tracker->referenceLibrary(), ar->myRuntimeImageLibrary);
            // Holds the first library so that the second GetARComponent can be shown to keep that
            // same object. A new empty one would have the same count, so the count could not tell
            // them apart.
            const auto library = ar->myRuntimeImageLibrary;
            ar->GetARComponent();
            EXPECT_EQ(ar->myRuntimeImageLibrary, library) << "taken once";
        } else {
            EXPECT_FALSE(ar->myRuntimeImageLibrary) << "a library that cannot grow is not used";
        }
    }
    rt::PlatformLog::SetSink({});
}

// The id is set on the thread that runs the frames and read on another. The reader may see no id
// or the full one, but not a part of it such as "d".
TEST_F(ARManagerTest, AnotherThreadSeesTheDeviceIdWhole)
{
    std::atomic<bool> seen{false};
    // Reads through DeviceId() and takes an empty string to mean that no session has come yet. It
    // ends as soon as the id is there.
    std::thread waiting([&] {
        // As the start-up waiting thread polls it.
        for (std::string id; (id = ar->DeviceId()).empty();) std::this_thread::yield();
        seen = ar->DeviceId() == "d1";
    });
    Send("CallAppFun", "u1;d1;t1;e1");
    // Returns only after the poll has seen an id, so the message must be sent first, or the test
    // would wait here forever.
    waiting.join();
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace arhunt
