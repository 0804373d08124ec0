/*
 * Runs the arhunt-check program against a local test server that serves the generated event, and
 * judges it by its exit status, its printed text and the requests the server logged. Most tests
 * start a server, run the program to its end through one helper, and only then read the log. They
 * cover what is asked with and without a token, that the token stays out of the output, and how
 * server faults turn into findings. The last two run the program without such a server, for bad
 * command lines and for the marks pictures.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/server_process.h"
#include "tools/content/generated_event.h"

namespace {

using nlohmann::json;

// Distinctive enough that finding it in the output can only mean the program printed it.
constexpr const char* kToken = "s3cret-token-8801";

class ServerMode : public content_tests::GeneratedEvent {
protected:
    struct Run {
        int status;
        std::string output;
    };
    // arhunt-check against the server, its standard output and error together.
    Run Check(const testing_support::ServerProcess& server, std::vector<std::string> extra = {})
    {
        // Extra arguments go after the fixed ones. No token is passed unless a test adds it, which
        // is what the first test relies on.
        std::vector<std::string> arguments{ARHUNT_CHECK, "--server", server.BaseUrl(), "--event", EventId(), "--user", "demo"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto output = outputDir.path() / "check.log";
        const int status = testing_support::RunProgram(arguments, output);
        return {status, testing_support::ReadTextFile(output)};
    }
    // Looks for the name anywhere in the path, so a version prefix or a query string after it does
    // not hide a request.
    static bool AskedForTheArrangement(const testing_support::ServerProcess& server)
    {
        const auto log = server.RequestLog();
        return std::any_of(log.begin(), log.end(), [](const json& line) {
            return line["path"].get<std::string>().find("queryEventArrangeInfo") != std::string::npos;
        });
    }

    testing_support::TempDir outputDir;
};

TEST_F(ServerMode, WithoutATokenOnlyReadsAndNeverAsksForTheArrangement)
{
    // Every test that needs a server starts its own, so the log holds the requests of that test's
    // run alone.
    testing_support::ServerProcess server({.events = Root()});
    const Run run = Check(server);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("info answer-not-asked"), std::string::npos) << run.output;
    // The finding names the picture by its address on the server, which shows the posters were
    // fetched from there and scored.
    EXPECT_NE(run.output.find("poster-score " + server.BaseUrl() + "/files/posters/"), std::string::npos) << run.output;
    EXPECT_FALSE(AskedForTheArrangement(server));
    for (const json& line : server.RequestLog()) EXPECT_EQ(line["method"], "GET") << line.dump();
}

TEST_F(ServerMode, WithATokenChecksTheArrangementAndNeverShowsTheToken)
{
    testing_support::ServerProcess server({.events = Root()});
    const Run run = Check(server, {"--token", kToken, "--json"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(kToken), std::string::npos) << "the token is never written";
    // Standard output and error share one file, so parsing also proves that nothing but the JSON
    // report was printed on either.
    const json report = json::parse(run.output);
    EXPECT_EQ(report["exitStatus"], 0);
    const auto log = server.RequestLog();
    // Compares the whole path, so the request must carry no query string and use exactly this
    // version of the call.
    const auto arrangement = std::find_if(log.begin(), log.end(), [](const json& line) {
        return line["path"] == "/api/shop/user/event/v3/queryEventArrangeInfo";
    });
    // Has to stop the test when nothing was found, because the lines below dereference the
    // iterator.
    ASSERT_NE(arrangement, log.end());
    EXPECT_EQ((*arrangement)["method"], "POST");
    // Checks only that the header was sent, not what it held.
    EXPECT_TRUE(testing_support::LoggedHeader(*arrangement, "Authorization").has_value());
    // rfind with position 0 can match only at the start, so this counts paths beginning with the
    // models folder. Repeated requests count too, so one bundle fetched twice would give 13.
    const auto models = std::count_if(log.begin(), log.end(), [](const json& line) {
        return line["path"].get<std::string>().rfind("/files/models/", 0) == 0;
    });
    EXPECT_EQ(models, 12) << "every bundle is fetched once";
}

TEST_F(ServerMode, TheTokenMayComeFromTheEnvironment)
{
    testing_support::ServerProcess server({.events = Root()});
    ::setenv("ARHUNT_CHECK_TOKEN", kToken, 1);
    // The program inherits the variable from this process. It is removed straight after the run,
    // so that later tests in the same process start without a token.
    const Run run = Check(server);
    ::unsetenv("ARHUNT_CHECK_TOKEN");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(kToken), std::string::npos);
    EXPECT_TRUE(AskedForTheArrangement(server));
}

TEST_F(ServerMode, WhatTheServersDoWrongIsFound)
{
    struct Case {
        // A JSON rule for the server, naming the path to spoil and how.
        const char* rule;
        const char* finding;  // severity and kind
        const char* path;     // of the place, after the server's address
        int status;
    };
    // Each case spoils a single path. An answer that fails, cannot be read or is cut short is an
    // error and ends with status 2, while one that arrives whole after 3.3 seconds is a warning
    // and ends with 1.
    for (const Case& c : std::initializer_list<Case>{
             {R"({"path": "/api/shop/user/event/arConfig", "fault": "status", "status": 503})",
              "error answer-unreachable", "/api/shop/user/event/arConfig?ssoUserId=demo", 2},
             {R"({"path": "/api/shop/user/event/v2/queryEventLogInfo", "fault": "garbage"})",
              "error answer-unreadable", "/api/shop/user/event/v2/queryEventLogInfo?ssoUserId=demo", 2},
             {R"({"path": "/ar/config/zxr/EventConfig_8801.json", "fault": "stall", "seconds": 3.3})",
              "warning answer-slow", "/ar/config/zxr/EventConfig_8801.json", 1},
             {R"({"path": "/files/posters/poster_ocean.jpg", "fault": "truncate"})",
              "error picture-unreachable", "/files/posters/poster_ocean.jpg", 2},
         }) {
        testing_support::ServerProcess server({.events = Root(), .faults = json::array({json::parse(c.rule)})});
        const Run run = Check(server);
        EXPECT_EQ(run.status, c.status) << c.rule << "\n" << run.output;
        // Severity, kind and place must stand together on one line, so the right kind reported for
        // another address does not pass.
        const std::string line = std::string(c.finding) + " " + server.BaseUrl() + c.path;
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
}

TEST_F(ServerMode, ABadCommandLineIsRefusedWithTheUsage)
{
    // In order: no arguments, no event, both a folder and a server, an event id that would climb
    // out of the folder, a server without the user that Check passes, and an unknown option.
    // Status 64 sets these apart from the 2 of a check that ran and found errors.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {ARHUNT_CHECK},
             {ARHUNT_CHECK, "--events", Root().string()},
             {ARHUNT_CHECK, "--events", Root().string(), "--server", "http://127.0.0.1:1", "--event", "8801"},
             {ARHUNT_CHECK, "--events", Root().string(), "--event", "../8801"},
             {ARHUNT_CHECK, "--server", "http://127.0.0.1:1", "--event", "8801"},
             {ARHUNT_CHECK, "--events", Root().string(), "--event", "8801", "--colour"}}) {
        const auto output = outputDir.path() / "usage.log";
        EXPECT_EQ(testing_support::RunProgram(arguments, output), 64) << arguments.size();
        EXPECT_NE(testing_support::ReadTextFile(output).find("usage: arhunt-check"), std::string::npos);
    }
}

TEST_F(ServerMode, MarksAreDrawnForEachTriggerPicture)
{
    // The folder is only named here, not created, so the program has to make it.
    const auto marks = outputDir.path() / "marks";
    const auto output = outputDir.path() / "marks.log";
    ASSERT_EQ(testing_support::RunProgram({ARHUNT_CHECK, "--events", Root().string(), "--event", EventId(), "--marks", marks.string()}, output),
              0)
        << testing_support::ReadTextFile(output);
    // The marks keep the poster's file name but are written as PNG, so poster_forest.jpg gives
    // poster_forest.png.
    for (const char* poster : {"poster_forest", "poster_ocean", "poster_city"})
        EXPECT_TRUE(std::filesystem::is_regular_file(marks / (std::string(poster) + ".png"))) << poster;
}

}  // namespace
