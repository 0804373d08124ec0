/*
 * Runs short scenarios against an application in the same process and checks their effects. The
 * fixture builds the scene and records clicks and log lines; its Run writes the steps to a JSON
 * file, reads them back as a scenario and hands them to a runner that advances the application
 * through a callback. The tests compare the returned number of failed steps, the reason logged for
 * each, and what the listeners or the screenshot taker received. Application, clock and log
 * persist across several Run calls within one test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "desktop/scenario.h"
#include "desktop/scenario_runner.h"
#include "module/frame/game_events.h"
#include "module/ui/frame_event_listener_extend.h"
#include "runtime/core/platform_log.h"
#include "runtime/physics/box_collider.h"
#include "runtime/render/camera.h"
#include "support/temp_dir.h"

namespace {

// Scenario steps against an application in this process: a camera looking along z at a box.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    ScenarioRunnerTest()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        // The sink keeps the log off the output, while the hook collects the lines in which the
        // runner names a failed step and its reason.
        rt::PlatformLog::SetHook([this](std::string_view line) { logged.emplace_back(line); });
        auto* camera = app.CreateObject("Camera")->AddComponent<rt::Camera>();
        camera->isMain = true;
        rt::SceneObject* model = app.CreateObject("Model");
        model->transform().localPosition = {0.5f, 0.2f, 4};
        auto* collider = model->AddComponent<rt::BoxCollider>();
        clickListener = arhunt::FrameEventListenerExtend::OnClick(*collider, rt::Bind(this, &ScenarioRunnerTest::Clicked),
                                                                  arhunt::ArgArray{std::string("model-7")});
        rt::SceneObject* behind = app.CreateObject("Behind");
        behind->transform().localPosition = {0, 0, -4};
        behind->AddComponent<rt::BoxCollider>();
    }
    // The hook holds `this`, and `logged` is destroyed before `app` because members go in reverse
    // order. Clearing the hook first keeps a line logged while the application is torn down from
    // reaching a dead vector.
    ~ScenarioRunnerTest() override
    {
        rt::PlatformLog::SetHook({});
        rt::PlatformLog::SetSink({});
    }
    int Run(const std::string& steps, desktop::ScenarioRunner::ScreenshotTaker screenshot = {})
    {
        std::ofstream(dir.path() / "s.json") << R"({"steps": )" + steps + "}";
        std::string error;
        auto read = desktop::ReadScenario(dir.path() / "s.json", error);
        EXPECT_TRUE(read) << error;
        auto post = [this](const std::string& object, const std::string& method, const std::string& argument) {
            app.PostHostMessage(object, method, argument);
        };
        // The frame length given to the runner and the one passed to Tick must agree, or a wait
        // would last a different time on the application's clock.
        desktop::ScenarioRunner runner(app, 1.0f / 60, [this] { app.Tick(1.0f / 60); }, post);
        runner.SetScreenshotTaker(std::move(screenshot));
        return runner.Run(*read);
    }
    void Clicked(const rt::PointerEventData&, const arhunt::ArgArray& args) { clicks.push_back(*args[0].As<std::string>()); }

    testing_support::TempDir dir;
    rt::Application app;
    std::vector<std::string> clicks;
    std::vector<std::string> logged;
    rt::Connection clickListener;
};

TEST_F(ScenarioRunnerTest, ATapOnAnObjectReachesItsClickListenerThroughTheCamera)
{
    // The second tap is the last step and still has to arrive, so the runner must run a frame
    // after it.
    EXPECT_EQ(Run(R"([{"tapObject": "Model"}, {"wait": 0.1}, {"tapObject": "Model"}])"), 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"model-7", "model-7"}));
}

TEST_F(ScenarioRunnerTest, AnObjectBehindTheCameraOrMissingCannotBeTapped)
{
    // A failed step does not stop the scenario: both failures are counted and the wait after them
    // still runs.
    EXPECT_EQ(Run(R"([{"tapObject": "Behind"}, {"tapObject": "Nobody"}, {"wait": 1}])"), 2);
    EXPECT_TRUE(clicks.empty());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "scenario step 1: Behind is not on screen"), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "scenario step 2: no active object named Nobody"), logged.end());
    // The failed taps use up no frames, so the clock shows 60 + 1 frames, about 1.017 seconds.
    EXPECT_NEAR(app.clock().time, 1.0 + 1.0 / 60, 1e-4) << "a one-second wait runs sixty frames, then one more ends the run";
}

TEST_F(ScenarioRunnerTest, ACommandStepRaisesItsGameEventAndAnUnknownOneFails)
{
    int closes = 0;
    const rt::Listener<> onClose([&] { ++closes; });
    arhunt::GameCloseEvent::Register(onClose);
    EXPECT_EQ(Run(R"([{"command": "GameCloseCommand"}, {"command": "GameOpenCommand"}])"), 1);
    // The listener is a local that refers to `closes`, so it is unregistered before either goes
    // out of scope.
    arhunt::GameCloseEvent::UnRegister(onClose);
    EXPECT_EQ(closes, 1);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "scenario step 2: no game command GameOpenCommand"), logged.end());
}

TEST_F(ScenarioRunnerTest, AScreenshotStepGoesToTheTakerBetweenFramesAndFailsWithoutOne)
{
    EXPECT_EQ(Run(R"([{"screenshot": "first"}])"), 1);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "scenario step 1: nothing is drawn: no screenshot first"),
              logged.end());
    std::vector<std::pair<std::string, std::int64_t>> taken;
    // The frame count is stored with each name to show when the taker was called.
    EXPECT_EQ(Run(R"([{"wait": 0.1}, {"screenshot": "second"}, {"screenshot": "third"}])",
                  [&](const std::string& name) { taken.emplace_back(name, app.clock().frameCount); }),
              0);
    // front() on an empty vector is undefined, so a run without screenshots falls back to 0 and
    // fails the checks below.
    const std::int64_t frames = taken.empty() ? 0 : taken.front().second;
    // 0.1 s at 60 frames a second is 6 frames.
    EXPECT_GE(frames, 6) << "after the wait's frames";
    // Both names carry the same count, so no frame passes between two screenshot steps in a row.
    EXPECT_EQ(taken, (std::vector<std::pair<std::string, std::int64_t>>{{"second", frames}, {"third", frames}}));
    // An exception from the taker is caught by the runner and counted as a failed step, with its
    // text as the reason.
    EXPECT_EQ(Run(R"([{"screenshot": "fourth"}])", [](const std::string&) { throw std::runtime_error("disk full"); }), 1);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "scenario step 1: disk full"), logged.end());
}

}  // namespace
