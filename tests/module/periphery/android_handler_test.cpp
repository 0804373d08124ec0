/*
 * Checks which host calls the AndroidHandler component makes when scene messages reach it. The
 * fixture boots a scene with one handler object and sets the host package. A test then either
 * installs a recording bridge and reads the calls back, or installs none and reads the platform
 * log. The bridge and the settings are reached through static functions, so the fixture clears the
 * one and restores the other on teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "module/frame/deploy_settings.h"
#include "module/periphery/android_handler.h"
#include "runtime/host/host_bridge.h"
#include "support/boot_fixture.h"
#include "support/recording_host_bridge.h"

namespace {

class AndroidHandlerTest : public BootFixture {
protected:
    AndroidHandlerTest()
    {
        Boot(R"({"name": "Main", "objects": [{"name": "Bridge", "components": [{"type": "AndroidHandler"}]}]})");
        // Copied before Set replaces the settings, because the destructor puts this copy back.
        savedSettings = arhunt::DeploySettings::Current();
        arhunt::DeploySettings settings;
        settings.hostPackage = "test.host";
        arhunt::DeploySettings::Set(settings);
    }
    ~AndroidHandlerTest() override
    {
        // A recorder left installed would also take the calls of later tests, and the failing-call
        // test needs there to be no host.
        rt::HostBridge::Install(nullptr);
        arhunt::DeploySettings::Set(savedSettings);
    }
    rt::SceneObject& bridgeObject() { return *app.FindObject("Bridge"); }
    // The settings in use before the test, put back after it.
    arhunt::DeploySettings savedSettings;
};

TEST_F(AndroidHandlerTest, CallsSumWithIntegersAndOnAppFinishedOnMainActivityAndReceiveDoesNothing)
{
    auto bridge = std::make_shared<testing_support::RecordingHostBridge>();
    rt::HostBridge::Install(bridge);
    EXPECT_TRUE(bridgeObject().SendMessage("OnClickToJavaFunSum"));
    EXPECT_TRUE(bridgeObject().SendMessage("OnAppMethod", "/storage/emulated/0/snapbox/a.jpg"));
    EXPECT_TRUE(bridgeObject().SendMessage("Receive", "anything"));

    // Three messages were accepted but only two became host calls: Receive is handled without one.
    ASSERT_EQ(bridge->calls.size(), 2u);
    const rt::HostCall& sum = bridge->calls[0];
    EXPECT_EQ(sum.className, "test.host.MainActivity");
    EXPECT_EQ(sum.method, "Sum");
    EXPECT_EQ(sum.kind, rt::HostCallKind::Instance);
    EXPECT_EQ(sum.result, rt::HostResultKind::Int);
    // Sum sends its numbers as typed entries in values, while OnAppFinished sends its path as a
    // string in args; each leaves the other list empty.
    EXPECT_TRUE(sum.args.empty());
    ASSERT_EQ(sum.values.size(), 2u);
    EXPECT_EQ(sum.values[0].kind, rt::HostValue::Kind::Int);
    EXPECT_EQ(sum.values[0].number, 5);
    EXPECT_EQ(sum.values[1].number, 3);
    const rt::HostCall& finished = bridge->calls[1];
    EXPECT_EQ(finished.method, "OnAppFinished");
    EXPECT_EQ(finished.result, rt::HostResultKind::Int);
    EXPECT_EQ(finished.args, std::vector<std::string>{"/storage/emulated/0/snapbox/a.jpg"});
    EXPECT_TRUE(finished.values.empty());
}

TEST_F(AndroidHandlerTest, AFailedCallIsLoggedAndDropped)
{
    // No bridge is installed here, so the call must fail without throwing and leave only the log
    // line.
    bridgeObject().GetComponent<arhunt::AndroidHandler>()->OnClickToJavaFunSum();
    const auto lines = PlatformLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AndroidHandler: Sum failed: no host"), lines.end());
}

}  // namespace
