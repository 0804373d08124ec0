// The host bridge twin: where it keeps the session, its log line and its own host calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "module/frame/deploy_settings.h"
#include "module/frame/game_events.h"
#include "module/periphery/game.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/host/host_bridge.h"
#include "runtime/device/credential_store.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "runtime/device/preferences.h"
#include "support/temp_dir.h"
#include "support/recording_host_bridge.h"

namespace arhunt {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Builds a Game component with a hidden LogView child, a recording host bridge and a temporary
// data folder. Platform log lines are gathered in one string, so tests can check both what was
// logged and what must not be.
class GameTest : public ::testing::Test {
protected:
    GameTest()
    {
        // Set before any object exists, so everything the session stores lands in the temporary
        // folder.
        rt::PersistentData::SetFolder(dir.path());
        // The sink drops its lines, while the hook collects them in log.
        rt::PlatformLog::SetSink([](std::string_view) {});
        rt::PlatformLog::SetHook([this](std::string_view line) { log += std::string(line) + "\n"; });
        savedSettings = DeploySettings::Current();
        DeploySettings settings;
        settings.hostPackage = "test.host";
        DeploySettings::Set(settings);
        rt::HostBridge::Install(bridge);
        rt::SceneObject* root = app.CreateObject("Game");
        rt::SceneObject* logView = app.CreateObject("LogView", root);
        logView->SetActive(false);
        game = root->AddComponent<Game>();
        // Assigned before the first tick, so the component has its view when its frame callbacks
        // begin.
        game->LogView = logView;
        app.Tick(1.0f / 60);
    }
    ~GameTest() override
    {
        rt::HostBridge::Install(nullptr);
        DeploySettings::Set(savedSettings);
        // The hook writes to log through this. As app is destroyed after log, a line logged during
        // its teardown would otherwise reach a dead string.
        rt::PlatformLog::SetHook({});
        rt::PlatformLog::SetSink({});
        rt::PersistentData::SetFolder({});
    }

    // Declared first and so destroyed last: the folder outlives the app that writes into it.
    testing_support::TempDir dir;
    rt::Application app;
    std::shared_ptr<testing_support::RecordingHostBridge> bridge = std::make_shared<testing_support::RecordingHostBridge>();
    std::string log;
    Game* game = nullptr;
    // The settings in use before the test, put back after it.
    DeploySettings savedSettings;
};

TEST_F(GameTest, TheSessionGoesToThePreferencesAndTheTokenOnlyToTheCredentialStore)
{
    EXPECT_EQ(Game::Instance.Get(), game);
    EXPECT_THAT(log, HasSubstr("Game-Start"));
    // The parts are split at semicolons: user, device, token, and two more. The fourth, e1, is not
    // kept under "eventId".
    game->CallAppFun("u1;d1;t0ken-secret;e1;x");
    EXPECT_EQ(rt::Preferences::GetString("userId"), "u1");
    EXPECT_EQ(rt::Preferences::GetString("deviceId"), "d1");
    EXPECT_EQ(rt::CredentialStore::Get("token"), "t0ken-secret");
    EXPECT_FALSE(rt::Preferences::HasKey("token"));
    EXPECT_FALSE(rt::Preferences::HasKey("eventId"));
    // Reads the raw file, so a token saved under some other key would be found as well.
    const auto preferences = rt::Files::ReadAllText(dir.path() / rt::Preferences::kFileName);
    ASSERT_TRUE(preferences);
    EXPECT_THAT(*preferences, Not(HasSubstr("t0ken-secret")));
    // The logged copy of the message has its third part masked, while the other parts stay
    // readable.
    EXPECT_THAT(log, HasSubstr("CallAppFun:u1;d1;***;e1;x"));
    EXPECT_THAT(log, Not(HasSubstr("t0ken-secret")));

    game->CallAppFun("u2;d2");
    EXPECT_EQ(rt::Preferences::GetString("userId"), "u1") << "fewer than three parts store nothing";
    EXPECT_EQ(rt::CredentialStore::Get("token"), "t0ken-secret");
}

TEST_F(GameTest, ShowLoggerTogglesTheLogViewAndTheCouponScreenIsAHostCall)
{
    game->ShowLogger();
    EXPECT_TRUE(game->LogView->activeSelf());
    game->ShowLogger();
    EXPECT_FALSE(game->LogView->activeSelf());

    game->OpenQuanActivity();
    ASSERT_EQ(bridge->calls.size(), 1u);
    // The class name is the configured host package "test.host" followed by the activity name.
    EXPECT_EQ(bridge->calls[0].className, "test.host.PlayerActivity");
    EXPECT_EQ(bridge->calls[0].method, "OpenQuanActivity");
    EXPECT_TRUE(bridge->calls[0].args.empty());
    EXPECT_THAT(log, HasSubstr("OpenQuanActivity"));

    // A failing host call gives an empty string. The recorder still notes calls in this state,
    // which the check on the last call below depends on.
    bridge->failing = true;
    EXPECT_EQ(game->CallNativeMethod("GetVersion"), "");
    // Nothing is called on game here: the event alone has to lead to the host call.
    GameCloseEvent::Trigger();
    EXPECT_EQ(bridge->calls.back().method, "OnBackButtonClicked");
}

}  // namespace
}  // namespace arhunt
