// The start-up inside one application: the waiting thread and its replay, and the arrangement
// answer that finds no plays left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_pop_up_window.h"
#include "support/boot_fixture.h"
#include "support/event_dir_builder.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "runtime/device/persistent_data.h"
#include "runtime/web/web_client.h"

namespace arhunt {
namespace {

// Boots a scene with the controller, the dispatcher and the HTTP helper against a local event
// server. No session is sent here, so the start-up's thread is still waiting when a test begins
// and the test chooses when to release it.
class StartupTest : public BootFixture {
protected:
    StartupTest()
    {
        // Saved data goes to a temporary folder, so a test neither reads nor changes what another
        // run has left.
        rt::PersistentData::SetFolder(data.path());
        Logger::LogSingle("StartupTest");
        // The answers are filed under event "7", the id that the sessions in these tests give as
        // their fourth part.
        events.PlayLog("7", 0, 3, 30).Arrangement("7", nlohmann::json::array({{{"locationNum", 111}}}));
        server.emplace(testing_support::ServerSettings{events.Root()});
        DeploySettings settings;
        // The server's address is known once it runs, and the controller needs it from its start
        // on, so the order is server, settings, Boot.
        settings.eventApiProduction = server->BaseUrl() + "/api/shop/";
        settings.trackingHost = server->BaseUrl();
        DeploySettings::Set(settings);
        Boot(R"({"objects": [)" + BootObject() + R"(,
            {"name": "Dispatcher", "components": [{"type": "MainThreadDispatcher"}]},
            {"name": "Http", "components": [{"type": "HttpHelper"}]},
            {"name": "MainSceneLogic", "components": [{"type": "MainSceneLogic"}]}]})");
        app.Tick(1.0f / 60);
        logic = MainSceneLogic::Instance.Get();
        ar = ARManager::Instance.Get();
    }
    ~StartupTest() override { rt::PersistentData::SetFolder({}); }
    // Runs at most 600 frames, 10 seconds of the module's time. The 2 ms pause gives the server
    // and the waiting threads real time to work. The predicate is asked once more at the end, so a
    // change in the last frame still counts.
    template <class Predicate>
    bool TickUntil(Predicate done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            app.Tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Counts whole lines that match exactly, so a test can tell a step that ran once from one that
    // ran twice.
    static long Logged(const std::string& line) { return std::ranges::count(Logger::Lines(), line); }

    rt::WebClient web{app};
    testing_support::TempDir data;
    testing_support::EventDirBuilder events;
    std::optional<testing_support::ServerProcess> server;
    MainSceneLogic* logic = nullptr;
    ARManager* ar = nullptr;
};

TEST_F(StartupTest, AReplayWhileWaitingLeavesOneStartUpWhenTheSessionArrives)
{
    ASSERT_TRUE(logic && ar);
    // Two replays on top of the start at boot make three starts, each with a waiting thread,
    // before any session exists.
    logic->LoadMainDelay();
    logic->LoadMainDelay();
    ar->CallAppFun("u1;d1;t1;7");
    ASSERT_TRUE(TickUntil([] { return Logged("queryEventLogInfoOK") > 0; }));
    // Goes on for 30 frames after the first success, so that a superseded thread would have time
    // to hand over as well and raise the counts.
    for (int i = 0; i < 30; ++i) app.Tick(1.0f / 60);
    EXPECT_EQ(Logged("Thre3"), 1) << "the superseded waiting threads hand nothing over";
    // Each of the three starts sends its own report, but only the start that is still valid goes
    // on to ask for the play log.
    EXPECT_EQ(server->RequestLog().size(), 3u + 1u) << "three reports of the start and one play-log query";
}

TEST_F(StartupTest, TheControllerGoesWhileItsThreadWaitsForTheSession)
{
    // The thread is still waiting for a device id at this point. The manager lives on and receives
    // one next, which would release a thread that had outlived its controller.
    app.DestroyImmediate(&logic->sceneObject());
    ar->CallAppFun("u1;d1;t1;7");
    for (int i = 0; i < 30; ++i) app.Tick(1.0f / 60);
    // "Thre3" is logged when a waiting thread hands over, so a count of 0 shows that nothing ran
    // on the destroyed controller.
    EXPECT_EQ(Logged("Thre3"), 0);
}

TEST_F(StartupTest, AnArrangementWithoutPlaysLeftOpensTheNoChanceDialog)
{
    ar->CallAppFun("u1;d1;t1;7");
    ASSERT_TRUE(TickUntil([] { return Logged("queryEventLogInfoOK") > 0; }));
    // Creates the result in place so that the dialog's texts can be set directly, without an
    // answer from the server.
    logic->resultData.emplace();
    logic->resultData->noChanceTip = NoChanceTip{{.titleText = "沒有機會了", .confirmText = "知道了"}};
    // All three of today's three plays are used up, which is what sends the arrangement's answer
    // to the dialog instead of into a play.
    logic->attendedTimes = 3;
    logic->maxTodayPlayTimes = 3;
    logic->GetEventDetail();
    UIManager* ui = UIManager::Instance.Get();
    ASSERT_TRUE(TickUntil([&] { return Logged("queryEventArrangeInfoOK200000") > 0; }));
    // The window is looked up by its type. The cast gives null if the entry holds another window,
    // and the assertion below stops the test before it is used.
    auto* pop = dynamic_cast<UI_PopUpWindow*>(ui->UIElementDic().at(typeid(UI_PopUpWindow)).objInstance.Get());
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->sceneObject().activeSelf());
    EXPECT_EQ(pop->title_Text->text, "沒有機會了");
    EXPECT_EQ(logic->Play().getedModelList.size(), 1u) << "the arrangement is kept; the play does not start";
}

TEST_F(StartupTest, TheArrangementQuerySendsTheTokenTheStartUpWasGiven)
{
    ar->CallAppFun("u1;d1;t1;7");
    ASSERT_TRUE(TickUntil([] { return Logged("queryEventLogInfoOK") > 0; }));
    // The start-up holds the token it was given; what becomes of the AR manager's copy later
    // does not reach its requests.
    ar->token.clear();
    logic->GetEventDetail();
    ASSERT_TRUE(TickUntil([] { return Logged("queryEventArrangeInfoOK200000") > 0; }));
    std::vector<nlohmann::json> arrangements;
    // The log also holds the reports and the play-log query, so the arrangement queries are picked
    // out by the end of their path.
    for (const nlohmann::json& line : server->RequestLog())
        if (line["path"].get<std::string>().ends_with("queryEventArrangeInfo")) arrangements.push_back(line);
    ASSERT_EQ(arrangements.size(), 1u);
    // Checks that the header is there, not what it holds. The manager's token is already empty at
    // this point, so the header must come from the start-up's own copy.
    EXPECT_TRUE(testing_support::LoggedHeader(arrangements[0], "Authorization").has_value());
}

TEST_F(StartupTest, AQueryThatKeepsFailingGivesUpAfterItsBoundWithTheNetworkMessage)
{
    // The same address, now failing every play-log query.
    const int port = server->Port();
    // The old server has to go first, as the new one takes over its port. The settings still hold
    // that address, so the module notices no change.
    server.reset();
    server.emplace(testing_support::ServerSettings{
        .events = events.Root(),
        .port = port,
        .faults = nlohmann::json::array({{{"path", "/api/shop/user/event/v2/queryEventLogInfo"}, {"fault", "status"}, {"status", 500}}})});
    // Sent only once the failing server is up, so that the very first play-log query fails too.
    ar->CallAppFun("u1;d1;t1;7");
    const std::string gaveUp = "queryEventLogInfo: no usable answer after 30 tries; not sent again in this start-up";
    const auto playLogs = [&] {
        const auto log = server->RequestLog();
        return std::ranges::count_if(log, [](const auto& line) { return line["path"] == "/api/shop/user/event/v2/queryEventLogInfo"; });
    };
    // Quarter-second frames: the paced retries take about two minutes of the module's time.
    for (int i = 0; i < 2000 && Logged(gaveUp) == 0; ++i) {
        // Up to 2000 frames of 0.25 s make 500 s of the module's time, well over the two minutes
        // needed, while the pause keeps the real wait to a few seconds.
        app.Tick(0.25f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Logged(gaveUp), 1);
    EXPECT_EQ(playLogs(), 30);
    // Another 25 s of the module's time, in which a retry that was still planned would show up as
    // a 31st query.
    for (int i = 0; i < 100; ++i) app.Tick(0.25f);
    EXPECT_EQ(playLogs(), 30) << "not sent again once given up";
}

}  // namespace
}  // namespace arhunt
