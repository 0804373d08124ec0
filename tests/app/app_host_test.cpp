// The library as an app loads it: the app-shaped Java host (desktop/app) starts a JVM of its
// own, loads libarhunt.so and plays two runs against arhunt-server, the second in the same
// process after stop(); each run sends the session, shows the poster to the camera in YUV
// frames (NV21, then YUV_420_888 with padded rows), and taps the result window's button once
// the round has run out. In the first the host turns the device to the model, where the trace
// says it was placed, and taps it: the result is a find, its button the award's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pack/model_set.h"
#include "support/child_process.h"
#include "support/event_dir_builder.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

namespace app_tests {
namespace {

using ::testing::HasSubstr;

constexpr const char* kArrangementPath = "/api/shop/user/event/v3/queryEventArrangeInfo";

std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

TEST(AppHostEndToEnd, TwoRunsInOneProcessThroughTheLibrary)
{
    testing_support::EventDirBuilder events;
    // A round of ten seconds keeps the runs short; the tap on the result window comes some 20 s of
    // the frame clock after the round can end, so a slow recognition on a busy machine still has
    // its result window shown by then.
    events.CompleteEvent().PlayLog("7", 0, 3, 10);
    // One model, on the far ring behind the device's right shoulder (its place, 323, at about 105
    // degrees): the host must turn to find it.
    for (const pack::ModelSpec& spec : pack::ModelSet())
        if (spec.name == "RedCube") pack::WriteModelBundle(spec, events.Root() / "files" / "models", false);
    events.Arrangement("7", {{{"locationNum", 323},
                              {"patternSign", "sign323"},
                              {"patternEntity",
                               {{"id", 323},
                                {"name", "RedCube"},
                                {"androidUploadUrl", "{{server}}/files/models/RedCube"},
                                {"androidMd5Sign", "v1"},
                                {"clickAniName", "click"},
                                {"clickMusic", "click"},
                                {"remark", "看到RedCube"},
                                {"promptWord", "找到RedCube"},
                                {"start", 0.5},
                                {"end", 2.85}}}}});
    testing_support::ServerProcess server({.events = events.Root()});
    testing_support::TempDir dir;
    const auto poster = dir.path() / "poster.png";
    std::ofstream(poster, std::ios::binary) << testing_support::CompleteEventPoster();
    const std::string base = server.BaseUrl();

    std::vector<std::string> command = {"env"};
    if (*ARHUNT_APP_PRELOAD) command.push_back(std::string("LD_PRELOAD=") + ARHUNT_APP_PRELOAD);
    // The VM keeps its memory to the end and handles its own faults; the library's memory is
    // checked by the sanitizer all the same.
    command.insert(command.end(), {"ASAN_OPTIONS=detect_leaks=0:handle_segv=0:intercept_tls_get_addr=0",
                                   ARHUNT_JAVA, "-Xrs", std::string("-Djava.library.path=") + ARHUNT_APP_LIBRARY_DIR,
                                   "-cp", ARHUNT_APP_HOST_CLASSES, "arhunt.app.AppHost",
                                   "--files", (dir.path() / "files").string(), "--content", ARHUNT_TEST_CONTENT,
                                   "--session", "u1;d1;tok-1;7", "--poster", poster.string(),
                                   "--deploy", "eventApiProduction=" + base + "/api/shop/", "--deploy", "configServer=" + base,
                                   "--deploy", "trackingHost=" + base, "--deploy", "barrageHost=" + base + "/",
                                   "--runs", "2", "--seconds", "40", "--tap-at", "38", "--speed", "4", "--refusals",
                                   "--trace", (dir.path() / "trace.jsonl").string(), "--find", "323"});
    const auto outputFile = dir.path() / "output.txt";
    const int status = testing_support::RunProgram(command, outputFile);
    const std::string output = testing_support::ReadTextFile(outputFile);
    ASSERT_EQ(status, 0) << output;

    // Wrong orders and bad values are Java exceptions that say what was wrong, and the library
    // goes on: a start, pause, resume and stop between them, then the two runs.
    const std::vector<std::string> refusals = {
        "refused: [IllegalStateException] frame() before start()",
        "refused: [IllegalStateException] stop() before start()",
        "refused: [IllegalArgumentException] start: the surface size 0 x 1280 is not positive",
        "refused: [IllegalArgumentException] start: filesDir is null",
        "refused: [IllegalStateException] start() while the module runs; stop() it first",
        "refused: [IllegalArgumentException] cameraFrame: the buffer holds 100 bytes, fewer than",
        "refused: [IllegalArgumentException] cameraFrame: the row stride 10 is less than the width 640",
        "refused: [IllegalArgumentException] cameraFrame: the buffer is null",
        "refused: [IllegalArgumentException] sendMessage: name is null",
        "refused: [IllegalArgumentException] devicePose: the device pose has a number that is not finite",
        "refused: [IllegalArgumentException] devicePose: the device rotation (0.000000, 90.000000, 0.000000, 1.000000) has length",
        "refused: [IllegalArgumentException] touch: the touch action 9 is none of",
        "refused: [IllegalArgumentException] frame: the frame time 1000000 ns does not come after the previous 2000000 ns",
        "refused: [IllegalStateException] resume: resume() while the module is not paused",
        "refused: [IllegalStateException] frame: frame() while the module is paused; resume() it first",
        "refused: [IllegalStateException] frame() before start()",
    };
    EXPECT_EQ(LinesWith(output, "accepted: ").size(), 0u) << output;
    EXPECT_EQ(LinesWith(output, "refused: ").size(), refusals.size()) << output;
    for (const std::string& refusal : refusals) EXPECT_THAT(output, HasSubstr(refusal));

    // Each run starts afresh: the splash is hidden, the session goes through, the poster is
    // recognised in the camera's YUV frames and the arrangement asked for. In the first the model
    // is tapped where the host's projection put it, so the result's button leads to the award; in
    // the second nothing is found and the button starts a replay.
    const std::string stopMark = "stopped: threads";
    std::vector<std::string> runs;
    const std::size_t refusalsEnd = output.find("refusals done");
    ASSERT_NE(refusalsEnd, std::string::npos) << output;
    for (std::size_t from = refusalsEnd, end; (end = output.find(stopMark, from)) != std::string::npos;
         from = end + stopMark.size())
        runs.push_back(output.substr(from, end - from));
    ASSERT_EQ(runs.size(), 2u) << output;
    for (const std::string& run : runs) {
        EXPECT_EQ(LinesWith(run, "host [\"arhunt.host.PlayerActivity\",\"HideSplash\",[]]").size(), 1u) << run;
        EXPECT_EQ(LinesWith(run, "CallAppFun:u1;d1;***;7").size(), 1u) << run;
        EXPECT_GE(LinesWith(run, "Tracking已识别：").size(), 1u) << run;
        // Once for the round, and once more if the replay's scan sees the poster before the stop.
        EXPECT_GE(LinesWith(run, "queryEventArrangeInfoOK").size(), 1u) << run;
    }
    EXPECT_EQ(LinesWith(runs[0], "tap model 323 at").size(), 1u) << runs[0];
    EXPECT_EQ(LinesWith(runs[0], "DoclickModel:RedCube;323").size(), 1u) << runs[0];
    EXPECT_EQ(LinesWith(runs[0], "click-前往領獎").size(), 1u) << runs[0];
    EXPECT_EQ(LinesWith(runs[0], "\"OpenAwardActivity\"").size(), 1u) << runs[0];
    EXPECT_EQ(LinesWith(runs[0], "click-再玩一次").size(), 0u) << runs[0];
    EXPECT_EQ(LinesWith(runs[1], "DoclickModel").size(), 0u) << runs[1];
    EXPECT_EQ(LinesWith(runs[1], "click-再玩一次").size(), 1u) << runs[1];
    int arrangements = 0;
    for (const auto& line : server.RequestLog())
        if (line.value("path", "") == kArrangementPath) ++arrangements;
    // Each answer the module read was asked for; a replay's request may still be on its way at
    // the stop.
    EXPECT_GE(arrangements, static_cast<int>(LinesWith(output, "queryEventArrangeInfoOK").size())) << output;
    EXPECT_GE(arrangements, 2) << output;

    // Nothing of the first run is left once it has stopped: the second leaves as many threads
    // and open files as the first.
    const auto stopped = LinesWith(output, stopMark);
    ASSERT_EQ(stopped.size(), 2u) << output;
    EXPECT_EQ(stopped[0], stopped[1]) << output;
    EXPECT_THAT(output, ::testing::Not(HasSubstr("Exception in thread"))) << output;
}

}  // namespace
}  // namespace app_tests
