// The desktop host's Java host classes: messages into the module and the module's host calls,
// as the trace shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;

struct HostRun {
    int status = 0;
    // The trace's lines in file order, so a line's index tells what happened before what.
    std::vector<Json> trace;
    std::string output;
};

// Runs the session string "u1;d1;s3cr3t;e1", then a message step with a second session, then
// the host's close of the module.
HostRun RunCloseScenario(const std::vector<std::string>& extraFlags)
{
    testing_support::TempDir dir;
    const auto script = dir.path() / "scenario.json";
    // The waits keep the session string, the second message and the close apart, so that their
    // order in the trace can be checked.
    const Json steps = {
        {{"wait", 0.05}},
        {{"message", {{"object", "GameRoot"}, {"method", "CallAppFun"}, {"argument", "u2;d2;t2;e2"}}}},
        {{"wait", 0.05}},
        {{"command", "GameCloseCommand"}},
    };
    // The temporary stream closes with this statement, so the script is complete before the
    // simulator starts.
    std::ofstream(script) << Json{{"steps", steps}}.dump();
    const auto trace = dir.path() / "trace.jsonl";
    std::vector<std::string> args = {ARHUNT_SIM_BIN, "--data", (dir.path() / "data").string(), "--script",
                                      script.string(), "--trace", trace.string(), "--session", "u1;d1;s3cr3t;e1"};
    args.insert(args.end(), extraFlags.begin(), extraFlags.end());
    HostRun run;
    run.status = testing_support::RunProgram(args, dir.path() / "out.txt");
    run.output = testing_support::ReadTextFile(dir.path() / "out.txt");
    std::ifstream in(trace);
    // Each line is one JSON object. A broken line makes the parse throw, which fails the test.
    // Everything is read into memory before the temporary folder goes out of scope.
    for (std::string line; std::getline(in, line);) run.trace.push_back(Json::parse(line));
    return run;
}

// The index of the first line of that kind with those fields, or -1.
long Find(const std::vector<Json>& trace, const std::string& kind, const Json& fields)
{
    // Only the fields given are compared, so a line may hold more. An empty object therefore finds
    // the first line of that kind, which is how the tests check that a kind does not occur.
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (trace[i]["kind"] != kind) continue;
        if (std::all_of(fields.items().begin(), fields.items().end(),
                        [&](const auto& field) { return trace[i][field.key()] == field.value(); }))
            return static_cast<long>(i);
    }
    // -1 is below every real index, so an "after" comparison with a line already found also fails
    // when the later line is missing.
    return -1;
}

TEST(DesktopHost, SessionAndMessagesGoThroughTheJavaHostAndItsCallsReachTheTrace)
{
    const auto run = RunCloseScenario({});
    ASSERT_EQ(run.status, 0) << run.output;

    // The third field of the session string is logged as ***, and the other three stay readable.
    const long first = Find(run.trace, "log", {{"line", "CallAppFun:u1;d1;***;e1"}});
    const long second = Find(run.trace, "log", {{"line", "CallAppFun:u2;d2;***;e2"}});
    // Has to stop the test on failure, because first is used as an index below.
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(run.trace[first]["frame"], 1) << "the session arrives with the first frame";

    const long closing = Find(run.trace, "log", {{"line", "Game-onGameClose"}});
    const long call = Find(run.trace, "host",
                           {{"class", "arhunt.host.PlayerActivity"}, {"method", "OnBackButtonClicked"}, {"args", Json::array()}});
    ASSERT_GT(closing, second);
    EXPECT_GT(call, closing) << "the call follows its log line";
    EXPECT_EQ(Find(run.trace, "hostFailed", Json::object()), -1);

    // Searches each whole line and not just the log text, so the third field of the session string
    // may not turn up in any other kind of entry either.
    for (const auto& line : run.trace) EXPECT_EQ(line.dump().find("s3cr3t"), std::string::npos) << line.dump();
}

TEST(DesktopHost, WithoutAHostCallsFailQuietlyAndMessagesStillArrive)
{
    const auto run = RunCloseScenario({"--no-host"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_GE(Find(run.trace, "log", {{"line", "CallAppFun:u2;d2;***;e2"}}), 0);
    // A call without a host is traced under its own kind with the reason, and the program still
    // ends with status 0.
    EXPECT_GE(Find(run.trace, "hostFailed",
                   {{"class", "arhunt.host.PlayerActivity"}, {"method", "OnBackButtonClicked"}, {"error", "no host"}}),
              0);
    EXPECT_EQ(Find(run.trace, "host", Json::object()), -1);
}

TEST(DesktopHost, AScreenshotIsSavedScannedAndAnnouncedThroughTheJavaHost)
{
    testing_support::TempDir dir;
    // The picture is expected in snapbox beside the Android folder, not below the data folder, so
    // the data path needs this shape. The test creates snapbox itself before the run.
    const auto data = dir.path() / "Android/data/arhunt/files";
    const auto folder = dir.path() / "snapbox";
    std::filesystem::create_directories(folder);
    const auto script = dir.path() / "scenario.json";
    // The picture is encoded on the worker, in wall-clock time: the scenario waits for the host's call.
    std::ofstream(script) << Json{{"steps", {{{"capture", "../shot"}},
                                            {{"until", {{"kind", "host"}, {"method", "OnAppFinished"}}}, {"timeout", 120}}}}}
                                 .dump();
    const auto trace = dir.path() / "trace.jsonl";
    const int status = testing_support::RunProgram({ARHUNT_SIM_BIN, "--data", data.string(), "--script", script.string(),
                                                    "--trace", trace.string()},
                                                   dir.path() / "out.txt");
    // A wait that runs out or any other failure is reported here with the program's output, before
    // the trace is read.
    ASSERT_EQ(status, 0) << testing_support::ReadTextFile(dir.path() / "out.txt");
    std::vector<Json> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));

    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) saved.push_back(entry.path());
    // Exactly one picture must be there, and saved[0] is used from here on.
    ASSERT_EQ(saved.size(), 1u);
    const std::string name = saved[0].filename().string();
    // The capture was named ../shot. Its slash becomes an underscore, so the name starts with
    // .._shot and the file stays in the folder. The text between that and .jpg is left open.
    EXPECT_TRUE(name.starts_with(".._shot") && name.ends_with(".jpg")) << name;

    // The trace shows the activity object as its class name and the missing listener as null.
    const long construct = Find(lines, "host",
                                {{"class", "android.media.MediaScannerConnection"},
                                 {"method", "<init>"},
                                 {"args", Json::array({"arhunt.host.PlayerActivity", nullptr})}});
    // The scan is asked for the folder, with a slash at its end, and not for the single picture.
    const long scan = Find(lines, "host",
                           {{"class", "android.media.MediaScannerConnection"},
                            {"method", "scanFile"},
                            {"args", Json::array({"arhunt.host.PlayerActivity", Json::array({folder.string() + "/"}), nullptr, nullptr})}});
    // The announcement carries the full path of the picture, compared with the one really found on
    // disk.
    const long told = Find(lines, "host",
                           {{"class", "arhunt.host.MainActivity"}, {"method", "OnAppFinished"}, {"args", Json::array({saved[0].string()})}});
    // With construct known to be a real index, the two comparisons below also fail if the scan or
    // the announcement is missing.
    ASSERT_GE(construct, 0);
    EXPECT_GT(scan, construct);
    EXPECT_GT(told, scan);
    EXPECT_EQ(Find(lines, "hostFailed", Json::object()), -1);
}

}  // namespace
