/*
 * Starts arhunt-sim as a child process with different command lines and judges it by its exit
 * status, its console text and its trace. Status 0 is a completed run, 2 a command line that was
 * refused, and 1 a run that could not go ahead, such as one without its content or a display. Each
 * test works in its own temporary folder, so the runs share no data between tests. Most runs set a
 * small --frames limit so that they end by themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunProgram;

// Uses ordered_json because it keeps the keys in the order they were written, which the test of
// the first three keys relies on. The ordinary json type would sort them and put kind before t.
std::vector<nlohmann::ordered_json> ReadTrace(const std::filesystem::path& file)
{
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

TEST(Sim, BootsTheMainSceneAndTracesTheLogInFrameOrder)
{
    testing_support::TempDir dir;
    const auto trace = dir.path() / "trace.jsonl";
    ASSERT_EQ(RunProgram({ARHUNT_SIM_BIN, "--data", dir.path().string(), "--frames", "30", "--trace", trace.string()},
                         dir.path() / "out.txt"),
              0)
        << testing_support::ReadTextFile(dir.path() / "out.txt");

    const auto lines = ReadTrace(trace);
    ASSERT_FALSE(lines.empty());
    bool dispatcherAwake = false;
    std::int64_t lastFrame = 0;
    for (const auto& line : lines) {
        std::vector<std::string> keys;
        for (const auto& item : line.items()) keys.push_back(item.key());
        // Has to stop the test on failure, as the next check indexes three keys.
        ASSERT_GE(keys.size(), 3u);
        EXPECT_EQ((std::vector<std::string>{keys[0], keys[1], keys[2]}), (std::vector<std::string>{"frame", "t", "kind"}));
        // Several lines may share a frame, so the number may stay equal but must not go back.
        // Starting from 0 also rules out negative frames.
        EXPECT_GE(line["frame"].get<std::int64_t>(), lastFrame) << "lines come in frame order";
        lastFrame = line["frame"].get<std::int64_t>();
        if (line["kind"] == "log" && line["line"] == "MainThreadDispatcher-Awake") dispatcherAwake = true;
    }
    EXPECT_TRUE(dispatcherAwake);
}

// Runs the same command twice, without and with --verbose. The quiet console shows progress but
// not the module's log, and the verbose one shows the log in place of the progress line. The trace
// holds the log even in the quiet run.
TEST(Sim, TheConsoleShowsProgressAndTheModulesLogOnlyWhenVerbose)
{
    testing_support::TempDir dir;
    const auto trace = dir.path() / "trace.jsonl";
    const auto out = dir.path() / "out.txt";
    const std::vector<std::string> run = {ARHUNT_SIM_BIN, "--no-host", "--data", (dir.path() / "data").string(),
                                          "--frames", "30", "--trace", trace.string()};
    ASSERT_EQ(RunProgram(run, out), 0);
    const std::string quiet = testing_support::ReadTextFile(out);
    EXPECT_EQ(quiet.find("arhunt: MainThreadDispatcher-Awake"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("arhunt-sim: 0 s"), std::string::npos) << quiet;
    // Read before the second run, which is given the same trace path.
    const auto lines = ReadTrace(trace);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) {
        return line["kind"] == "log" && line["line"] == "MainThreadDispatcher-Awake";
    })) << "the trace has the whole log";

    std::vector<std::string> verbose = run;
    verbose.push_back("--verbose");
    ASSERT_EQ(RunProgram(verbose, dir.path() / "verbose.txt"), 0);
    const std::string loud = testing_support::ReadTextFile(dir.path() / "verbose.txt");
    EXPECT_NE(loud.find("arhunt: MainThreadDispatcher-Awake"), std::string::npos) << loud;
    EXPECT_EQ(loud.find("arhunt-sim: 0 s"), std::string::npos);
}

// Starts the program from a folder that holds nothing else, so it cannot depend on files beside
// itself.
TEST(Sim, RunsFromABuildFolderOutsideTheSourceTree)
{
    testing_support::TempDir dir;
    const auto sim = dir.path() / "bin" / "arhunt-sim";
    std::filesystem::create_directories(sim.parent_path());
    std::error_code linked;
    // A hard link gives the program a real second path, whereas a symbolic link would resolve back
    // to the build folder. Hard links cannot cross file systems, so a copy is made when the
    // temporary folder lies on another one. Passing the error code keeps that case from throwing.
    std::filesystem::create_hard_link(ARHUNT_SIM_BIN, sim, linked);
    if (linked) std::filesystem::copy_file(ARHUNT_SIM_BIN, sim);
    EXPECT_EQ(RunProgram({sim.string(), "--no-host", "--data", (dir.path() / "data").string(), "--frames", "3"},
                         dir.path() / "out.txt"),
              0)
        << testing_support::ReadTextFile(dir.path() / "out.txt");
}

TEST(Sim, AWindowThatNoDisplayCanShowEndsTheRun)
{
    testing_support::TempDir dir;
    const auto out = dir.path() / "out.txt";
    // Going through env sets the driver for this one child and leaves the test process unchanged.
    // There is no script and no --frames here, so the program has to notice by itself that nobody
    // could see or close the window; otherwise the call would not return.
    EXPECT_EQ(RunProgram({"/usr/bin/env", "SDL_VIDEODRIVER=offscreen", ARHUNT_SIM_BIN, "--no-host", "--data",
                          (dir.path() / "data").string(), "--window"},
                         out),
              1);
    EXPECT_NE(testing_support::ReadTextFile(out).find("no display can show a window"), std::string::npos)
        << testing_support::ReadTextFile(out);
}

TEST(Sim, RefusesABadCommandLineOrContentFolder)
{
    testing_support::TempDir dir;
    const auto out = dir.path() / "out.txt";
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--frames", "many"}, out), 2);
    // The setting has no "=value" part, so it is refused for its form, while the misspelled
    // trackingHots=x below has the right form but an unknown name.
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--deploy", "trackingHost"}, out), 2);
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--audio", "loud"}, out), 2);
    EXPECT_NE(testing_support::ReadTextFile(out).find("bad --audio loud"), std::string::npos);
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--data", dir.path().string(), "--deploy", "trackingHots=x", "--frames", "1"}, out), 2);
    EXPECT_NE(testing_support::ReadTextFile(out).find("no such deployment setting"), std::string::npos);
    // The counterpart to the refusals above: with the name spelled correctly and a value given,
    // the same kind of command runs its one frame and succeeds.
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--data", dir.path().string(), "--deploy", "trackingHost=http://127.0.0.1:9",
                          "--frames", "1"},
                         out),
              0);
    // The command line itself is well formed here, so the result is 1 and not 2: the failure comes
    // when the content is read.
    EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--content", (dir.path() / "nowhere").string(), "--frames", "1"}, out), 1);
    EXPECT_NE(testing_support::ReadTextFile(out).find("cannot read"), std::string::npos) << "the missing scene is named";
}

}  // namespace
