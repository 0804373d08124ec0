/*
 * Drives the arhunt-sim program with scripted JSON steps and checks what it reports back.
 * RunScenario writes the steps to a temporary folder, runs the program as a child process to its
 * end, and only then reads its console output and its trace, one JSON object per line. The tests
 * pick trace lines by their "kind" and compare them with the script. Exit status 0 means that the
 * steps succeeded, 1 that a step failed while running, and 2 that the script was refused. A test's
 * TempDir has to outlive its runs, since the files live there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunProgram;
using Json = nlohmann::ordered_json;

// A file that cannot be opened gives an empty list, while a line that is not valid JSON throws and
// so fails the test.
std::vector<Json> ReadTrace(const std::filesystem::path& file)
{
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

struct SimRun {
    int status = 0;
    std::vector<Json> trace;
    std::string output;
};

// Fixed file names are used inside the folder, so a second call with the same folder would replace
// the first run's script.
SimRun RunScenario(const testing_support::TempDir& dir, const Json& steps)
{
    const auto script = dir.path() / "scenario.json";
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before the program starts. The double braces build an object, {"steps": [...]}, not
    // an array.
    std::ofstream(script) << Json{{"steps", steps}}.dump();
    const auto trace = dir.path() / "trace.jsonl";
    SimRun run;
    run.status = RunProgram({ARHUNT_SIM_BIN, "--data", (dir.path() / "data").string(), "--script", script.string(),
                             "--trace", trace.string()},
                            dir.path() / "out.txt");
    run.output = testing_support::ReadTextFile(dir.path() / "out.txt");
    run.trace = ReadTrace(trace);
    return run;
}

using UiChange = std::tuple<std::string, std::string, std::string, std::string>;  // window, path, change, value

// Reduces the trace to its UI changes as a sorted list. Sorting drops the order in which the
// changes happened but keeps repeats, so a change made twice must also be expected twice. The
// value is kept as JSON text, which lets booleans and strings share one type: true becomes true,
// and the text 30 becomes "30" with its quotes.
std::vector<UiChange> UiChanges(const std::vector<Json>& trace)
{
    std::vector<UiChange> changes;
    for (const auto& line : trace)
        if (line["kind"] == "ui")
            changes.emplace_back(line["window"], line["path"], line["change"], line["value"].dump());
    std::sort(changes.begin(), changes.end());
    return changes;
}

TEST(Scenario, WindowEventsOfTheCatalogueChangeExactlyTheElementsTheyName)
{
    testing_support::TempDir dir;
    // The waits let frames pass between groups of events. The 2.5 second wait is longer than the
    // two second SetEnterText countdown, so its callback falls inside the run, and the last wait
    // gives the tap time to raise its event.
    const Json steps = Json::parse(R"([
        {"wait": 0.1},
        {"raise": "ShowUIElement", "args": ["UI_ARViewWindow", "MenuPanel"]},
        {"raise": "SetMenuText", "args": ["遊戲說明", "排行榜"]},
        {"raise": "SetTip", "args": ["對準圖示;開始掃描"]},
        {"raise": "ShowUIElement", "args": ["UI_ARViewWindow", "TimerText"]},
        {"raise": "SetCountDown", "args": [30, false]},
        {"raise": "SetCountDown", "args": [12, true]},
        {"wait": 0.1},
        {"raise": "SetCountDown", "args": [10, false]},
        {"raise": "SetFirstTipImage", "args": ["UI/Guide/step1_0"]},
        {"raise": "ShowUIElement", "args": ["UI_ARViewWindow", "FirstTipImage"]},
        {"raise": "SetTipText", "args": [{"content": "往{}走", "enableBg": false, "color": "255,255,255,255"},
                                         "tip_direction", ["左"]]},
        {"raise": "SetTipColor", "args": [[1, 0, 0, 1]]},
        {"raise": "ShowUIElement", "args": ["UI_TitleWindow", "TimerText"]},
        {"wait": 0.1},
        {"raise": "SetTitleText", "args": ["尋寶活動"]},
        {"raise": "SetToptipText", "args": ["今日剩餘{}次", 3]},
        {"raise": "SetErrorText", "args": ["網路不好，請檢查網路狀態"]},
        {"raise": "SetAdv", "args": [[{"tag": "adv_a", "content": "新品上市", "advUrl": "https://a.example/"}], 5]},
        {"wait": 0.1},
        {"raise": "HideUIElement", "args": ["UI_TitleWindow", "ErrorText"]},
        {"raise": "HideUIElement", "args": ["UI_ARViewWindow", "ErrorText"]},
        {"raise": "SetEnterText", "args": [{"sec": 2, "content": "", "startScaleSize": 1, "overScaleSize": 1.3,
                                            "duration": 1}, "entered"]},
        {"wait": 2.5},
        {"raise": "HideUIElement", "args": ["UI_TitleWindow", "AdvPanel"]},
        {"tapUI": "UI_ARViewWindow/MenuPanel/LeftButton"},
        {"wait": 0.1}
    ])");
    const SimRun run = RunScenario(dir, steps);
    ASSERT_EQ(run.status, 0) << run.output;

    // Quotes and escapes a text just as UiChanges does with dump(), so that the two sides compare
    // equal.
    const auto q = [](const char* text) { return Json(text).dump(); };
    // Events that change nothing visible have no entry here. SetCountDown is raised with 30, 12
    // and 10, but the raise of 12 with true adds no text, so only 30 and 10 appear. SetTipColor
    // has no entry either, nor does hiding the ErrorText of UI_ARViewWindow. Some values are
    // transformed on the way: the semicolon in the tip becomes a line break, "往{}走" filled with
    // "左" becomes "往左走", and the picture path is cut to step1_0.
    std::vector<UiChange> expected = {
        {"UI_ARViewWindow", "MenuPanel", "visible", "true"},
        {"UI_ARViewWindow", "MenuPanel/LeftButton/Text", "text", q("遊戲說明")},
        {"UI_ARViewWindow", "MenuPanel/RightButton/Text", "text", q("排行榜")},
        {"UI_ARViewWindow", "TipPanel", "visible", "true"},
        {"UI_ARViewWindow", "TipPanel/TipText", "text", q("對準圖示\n開始掃描")},
        {"UI_ARViewWindow", "TimerText", "visible", "true"},
        {"UI_ARViewWindow", "TimerText", "text", q("30")},
        {"UI_ARViewWindow", "TimerText", "text", q("10")},
        {"UI_ARViewWindow", "ScanPanel/ImageUp", "visible", "true"},
        {"UI_ARViewWindow", "ScanPanel/FirstTipImage", "picture", q("step1_0")},
        {"UI_ARViewWindow", "ScanPanel/FirstTipImage", "visible", "true"},
        {"UI_ARViewWindow", "TipPanel/TipText", "text", q("往左走")},
        {"UI_TitleWindow", "AdvPanel", "visible", "true"},
        // The menu and the advert share the bottom of the screen, never shown together.
        {"UI_TitleWindow", "AdvPanel", "visible", "false"},
        {"UI_TitleWindow", "AdvPanel/AdvButton/Text", "text", q("新品上市")},
        {"UI_TitleWindow", "TitlePanel/TitleText", "text", q("尋寶活動")},
        {"UI_TitleWindow", "GiftPanel", "visible", "true"},
        {"UI_TitleWindow", "GiftPanel/ToptipText", "text", q("今日剩餘<color=#00FF00>3</color>次")},
        {"UI_TitleWindow", "ErrorText", "visible", "true"},
        {"UI_TitleWindow", "ErrorText", "text", q("網路不好，請檢查網路狀態")},
        {"UI_TitleWindow", "ErrorText", "visible", "false"},
        {"UI_ARViewWindow", "EnterPanel/Text", "text", q("2")},
        {"UI_ARViewWindow", "EnterPanel/Text", "text", q("1")},
    };
    // The list above is grouped for reading, so it needs the same sorting as the result of
    // UiChanges.
    std::sort(expected.begin(), expected.end());
    // Whole lists are compared, so an unexpected extra change fails the test just as a missing one
    // does.
    EXPECT_EQ(UiChanges(run.trace), expected);

    std::vector<std::string> raised;
    // The starting values of -1 make a missing line show up: without the callback line the
    // difference below is negative or zero, far from 2.
    double enteredAt = -1, callbackAt = -1;
    bool tappedLeft = false;
    for (const auto& line : run.trace) {
        if (line["kind"] == "bus") {
            raised.push_back(line["name"]);
            if (line["name"] == "SetEnterText") {
                enteredAt = line["t"];
                // The bus line has to hold the arguments as they were at the raise, with sec still
                // 2, although the countdown then shows 2 and 1.
                EXPECT_EQ(line["args"][0]["sec"], 2) << "the record as raised";
                // The script passes "entered" as the second argument, which the trace shows as the
                // word callback.
                EXPECT_EQ(line["args"][1], "callback");
            }
        }
        if (line["kind"] == "log" && line["line"] == "bus callback SetEnterText") callbackAt = line["t"];
        if (line["kind"] == "tap")
            tappedLeft = line["hit"] == "GameRoot/UIRoot/Layer0/UI_ARViewWindow/MenuPanel/LeftButton" && line["ui"] == true;
    }
    EXPECT_EQ(raised.back(), "LeftButtonClick") << "the tapped button raises its event";
    // Counts raises, not effects: three events reach the bus although only two of them change the
    // timer's text.
    EXPECT_EQ(std::count(raised.begin(), raised.end(), "SetCountDown"), 3);
    EXPECT_TRUE(tappedLeft);
    // With sec 2 and duration 1 the texts 2 and 1 take one second each. If the event is raised at
    // t = 0.5, the callback must come between 2.45 and 2.55.
    EXPECT_NEAR(callbackAt - enteredAt, 2.0, 0.05) << "the callback follows the two pulses";
}

// A failing step does not stop the scenario. Steps 1 to 3 fail on an unknown event, an argument of
// the wrong type and a missing button, yet step 4 still raises its event. The message to a missing
// object in step 5 is logged as dropped but is not a failed step, hence three failures out of five
// steps.
TEST(Scenario, StepsThatCannotBeDoneAreLoggedAndFailTheRun)
{
    testing_support::TempDir dir;
    const SimRun run = RunScenario(dir, Json::parse(R"([
        {"raise": "NoSuchEvent", "args": []},
        {"raise": "SetCountDown", "args": ["thirty", false]},
        {"tapUI": "UI_TitleWindow/TitlePanel/NoButton"},
        {"raise": "SetTip", "args": ["still works"]},
        {"message": {"object": "NoSuchObject", "method": "CallAppFun", "argument": "u;d;t;e"}}
    ])"));
    EXPECT_EQ(run.status, 1);
    int failures = 0;
    bool tipRaised = false, messageDelivered = false;
    for (const auto& line : run.trace) {
        if (line["kind"] == "log" && line["line"] == "host message CallAppFun dropped: no active object named NoSuchObject")
            messageDelivered = true;
        // Searching backwards from position 0 can match only at the start of the text, which makes
        // this a test for a prefix.
        if (line["kind"] == "log" && line["line"].get<std::string>().rfind("scenario step ", 0) == 0) ++failures;
        if (line["kind"] == "bus" && line["name"] == "SetTip") tipRaised = true;
    }
    EXPECT_EQ(failures, 3);
    EXPECT_TRUE(tipRaised);
    EXPECT_TRUE(messageDelivered) << "the host message reaches the main loop at the next frame";

    // A step of an unknown kind is found when the script is read, giving status 2 instead of 1.
    // The message counts steps from one, so the first entry is called step 1.
    std::ofstream(dir.path() / "bad.json") << R"({"steps": [{"jump": 1}]})";
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--script", (dir.path() / "bad.json").string()}, dir.path() / "out.txt"), 2);
    EXPECT_NE(testing_support::ReadTextFile(dir.path() / "out.txt").find("step 1"), std::string::npos);
}

// An until step ends at the first matching trace line, or fails once its timeout has passed. Step
// 2 finds its line, step 3 never does, and step 4 fails because its picture does not exist. The
// run goes on after each failure and ends with status 1.
TEST(Scenario, UntilRunsFramesUntilItsTraceLineAndFailsWithoutOne)
{
    testing_support::TempDir dir;
    const SimRun run = RunScenario(dir, Json::parse(R"([
        {"message": {"object": "GameRoot", "method": "CallAppFun", "argument": "u;d;t;e"}},
        {"until": {"kind": "log", "line": "Thre3"}, "timeout": 5},
        {"until": {"kind": "log", "line": "never written"}, "timeout": 0.5},
        {"showPicture": {"file": "no/such/picture.png"}}
    ])"));
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> failures;
    std::int64_t thre3 = -1;
    for (const auto& line : run.trace) {
        if (line["kind"] != "log") continue;
        const std::string text = line["line"];
        if (text == "Thre3") thre3 = line["frame"];
        // Sixteen characters are exactly "scenario step 3:", which leaves out the reason that
        // follows. This fits step numbers of one digit only.
        if (text.rfind("scenario step ", 0) == 0) failures.push_back(text.substr(0, 16));
    }
    // Also fails when the line never came, as thre3 is then still -1.
    EXPECT_GE(thre3, 1);
    // At 60 frames a second the 0.5 second timeout lasts 30 frames, and the bound leaves a few to
    // spare. If the line came at frame 4, the last trace line must be before frame 37. Had the
    // first until used up its 5 seconds, about 300 frames more would have passed.
    EXPECT_LT(run.trace.back()["frame"].get<std::int64_t>(), thre3 + 31 + 2) << "the first until stopped at its line, the second ran its 30 frames";
    EXPECT_EQ(failures, (std::vector<std::string>{"scenario step 3:", "scenario step 4:"}));

    // A pattern without a kind is refused while the script is read, before any step runs.
    std::ofstream(dir.path() / "bad.json") << R"({"steps": [{"until": {"line": "Thre3"}, "timeout": 1}]})";
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--script", (dir.path() / "bad.json").string()}, dir.path() / "out.txt"), 2);
    EXPECT_NE(testing_support::ReadTextFile(dir.path() / "out.txt").find("kind"), std::string::npos);
}

}  // namespace
