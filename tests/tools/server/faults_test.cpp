/*
 * Starts the event server with fault rules given as JSON, then checks both what an HTTP client
 * sees of the broken answer and what the request log says about it. Fetch turns one request into a
 * Seen, which the checks read. Each test starts its own server over the fixture's event directory,
 * since the rules are fixed at the start. Further tests cover how rules count requests, how they
 * expire, how a stalled server stops and how malformed rules are turned down.
 */
#include "event_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using nlohmann::json;
using server_tests::ClientOf;
using server_tests::PlayLogTarget;
using testing_support::EventDirBuilder;
using testing_support::ServerProcess;
using testing_support::ServerSettings;

// The path of PlayLogTarget() without its query. The two must stay in step, or the rules would no
// longer hit the requests.
const std::string kPlayLogPath = "/api/shop/user/event/v2/queryEventLogInfo";

// What the client saw of one request, read piece by piece as the body arrived.
struct Seen {
    httplib::Error error = httplib::Error::Success;
    // Stays 0 when the client reports an error, even if a status line had already arrived, as with
    // a truncated body.
    int status = 0;
    std::string body;
    // Counts calls of the receiver. How bytes are grouped depends on the network, so a check can
    // ask for more than one piece but not for an exact number.
    int pieces = 0;
    std::chrono::milliseconds took{};
};

// Reads through a content receiver, so the bytes that came before a failure are kept. A plain Get
// returns no response on an error, and the partial body would be lost.
Seen Fetch(httplib::Client& client, const std::string& target)
{
    Seen seen;
    const auto start = std::chrono::steady_clock::now();
    const httplib::Result result = client.Get(target, [&](const char* data, size_t length) {
        seen.body.append(data, length);
        ++seen.pieces;
        return true;
    });
    seen.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    seen.error = result.error();
    if (result) seen.status = result->status;
    return seen;
}

class FaultsTest : public ::testing::Test {
protected:
    FaultsTest() { server_tests::WriteSmallEvent(events); }

    // Takes any JSON value and not just an array, so that a test can also pass rules the server
    // must turn down.
    ServerProcess Serve(const json& rules) const { return ServerProcess(ServerSettings{.events = events.Root(), .faults = rules}); }

    // Asks a separate server that has no rules, which gives the undamaged body for the cases to
    // compare with.
    std::string PlayLogBody() const
    {
        ServerProcess plain(ServerSettings{.events = events.Root()});
        return ClientOf(plain).Get(PlayLogTarget())->body;
    }

    EventDirBuilder events;
};

// The rule leaves out its path, which the loop adds. loggedStatus is the server's view and can
// differ from the client's: a stalled answer is logged as 200 though the client got nothing.
struct FaultCase {
    const char* name;
    json rule;
    int loggedStatus;
    std::function<void(const Seen&, const std::string& fullBody)> check;
};

TEST_F(FaultsTest, EachFaultKindBreaksTheAnswerAsDescribed)
{
    const std::vector<FaultCase> cases = {
        {"refuse", {{"fault", "refuse"}}, 0,
         [](const Seen& seen, const std::string&) {
             EXPECT_NE(seen.error, httplib::Error::Success);
             EXPECT_EQ(seen.body, "");
         }},
        {"stall past the client's time-out", {{"fault", "stall"}, {"seconds", 30}}, 200,
         [](const Seen& seen, const std::string&) {
             // The client waits one second and the stall lasts 30, so the client gives up first.
             EXPECT_EQ(seen.error, httplib::Error::Read);
             EXPECT_EQ(seen.body, "");
         }},
        {"status with a body", {{"fault", "status"}, {"status", 503}, {"body", "busy"}}, 503,
         [](const Seen& seen, const std::string&) {
             EXPECT_EQ(seen.status, 503);
             EXPECT_EQ(seen.body, "busy");
         }},
        {"garbage", {{"fault", "garbage"}}, 200,
         [](const Seen& seen, const std::string&) {
             EXPECT_EQ(seen.status, 200);
             EXPECT_FALSE(seen.body.empty());
             EXPECT_FALSE(json::accept(seen.body));
         }},
        {"truncate", {{"fault", "truncate"}, {"bytes", 10}}, 200,
         [](const Seen& seen, const std::string& fullBody) {
             // The client notices that the body is shorter than announced and reports an error,
             // unlike in the case without a length below.
             EXPECT_EQ(seen.error, httplib::Error::Read);
             EXPECT_EQ(seen.body, fullBody.substr(0, 10));
         }},
        {"drip", {{"fault", "drip"}, {"chunkBytes", 16}, {"delayMs", 20}}, 200,
         [](const Seen& seen, const std::string& fullBody) {
             EXPECT_EQ(seen.error, httplib::Error::Success);
             EXPECT_EQ(seen.body, fullBody);
             // Rounds up, so that a last short piece counts: 100 bytes make (100 + 15) / 16 = 7
             // pieces, and so at least 140 ms.
             const size_t pieces = (fullBody.size() + 15) / 16;
             EXPECT_GT(seen.pieces, 1);
             // The server waits before every piece, so this is a floor, not a timing guess.
             EXPECT_GE(seen.took, std::chrono::milliseconds(20 * pieces));
         }},
        {"cut without a length", {{"fault", "cut"}, {"bytes", 10}}, 200,
         [](const Seen& seen, const std::string& fullBody) {
             // Seen has a status only when the client reports success. With no length to compare,
             // the client takes these ten bytes for the whole answer.
             EXPECT_EQ(seen.status, 200);
             EXPECT_EQ(seen.body, fullBody.substr(0, 10));
         }},
        {"corrupt", {{"fault", "corrupt"}}, 200,
         [](const Seen& seen, const std::string& fullBody) {
             EXPECT_EQ(seen.status, 200);
             // The size is unchanged, so only the content shows the damage.
             EXPECT_EQ(seen.body.size(), fullBody.size());
             EXPECT_NE(seen.body, fullBody);
         }},
        {"hang", {{"fault", "hang"}}, 200,
         [](const Seen& seen, const std::string&) {
             EXPECT_EQ(seen.error, httplib::Error::Read);
             EXPECT_EQ(seen.status, 0);
             EXPECT_EQ(seen.body, "");
         }},
    };
    const std::string fullBody = PlayLogBody();
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        json rule = c.rule;
        rule["path"] = kPlayLogPath;
        ServerProcess server = Serve(json::array({rule}));
        httplib::Client client = ClientOf(server);
        // Shorter than the five seconds of ClientOf, so the stall and hang cases cost about one
        // second each. The pieces of the drip case come 20 ms apart, well within it.
        client.set_read_timeout(1);
        c.check(Fetch(client, PlayLogTarget()), fullBody);

        const std::vector<json> log = server.RequestLog();
        // A request that was refused or timed out still gets exactly one log line.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0]["fault"], rule["fault"]);
        EXPECT_EQ(log[0]["status"], c.loggedStatus);
        // The fault hit one request; the next one is left alone.
        const Seen next = Fetch(client, "/files/images/poster.jpg");
        EXPECT_EQ(next.status, 200) << httplib::to_string(next.error) << " after " << next.took.count() << " ms";
    }
}

TEST_F(FaultsTest, RefuseHoldsWhenTheServerInheritedAUnixSocket)
{
    // A parent that holds a Unix socket (a web client's wake-up pair, say) hands it to the server.
    int pair[2];
    // Made without SOCK_CLOEXEC, so both descriptors stay open in a program started from here.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // The server has to start while both ends are open, or it would not inherit them. The test
    // closes only its own copies afterwards.
    ServerProcess server = Serve(json::array({{{"path", kPlayLogPath}, {"fault", "refuse"}}}));
    close(pair[0]);
    close(pair[1]);
    httplib::Client client = ClientOf(server);
    client.set_read_timeout(1);
    const Seen seen = Fetch(client, PlayLogTarget());
    EXPECT_NE(seen.error, httplib::Error::Success);
    EXPECT_EQ(seen.status, 0) << "no answer at all, not an error status";
    const std::vector<json> log = server.RequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["fault"], "refuse");
}

TEST_F(FaultsTest, RulesCountTheirOwnRequests)
{
    ServerProcess server = Serve(json::parse(R"([
        {"path": "/api/shop/user/event/v2/queryEventLogInfo", "first": 2, "fault": "status", "status": 500},
        {"pathPrefix": "/files/", "every": 3, "fault": "status", "status": 404},
        {"pathPrefix": "/files/images/", "fault": "garbage", "comment": "never reached: the rule above comes first"}
    ])"));
    httplib::Client client = ClientOf(server);
    std::vector<int> playLog, files;
    for (int i = 0; i < 4; ++i) playLog.push_back(Fetch(client, PlayLogTarget()).status);
    for (int i = 0; i < 6; ++i) files.push_back(Fetch(client, "/files/images/poster.jpg").status);
    EXPECT_EQ(playLog, (std::vector<int>{500, 500, 200, 200}));
    // The rule for /files/ hits its own third and sixth request. If it also counted the four play
    // log requests before them, the second and fifth file request would fail instead.
    EXPECT_EQ(files, (std::vector<int>{200, 200, 404, 200, 200, 404}));
}

TEST_F(FaultsTest, AnEndlessBodyGoesOnUntilTheClientStops)
{
    ServerProcess server = Serve(json::array({{{"path", kPlayLogPath}, {"fault", "endless"}}}));
    httplib::Client client = ClientOf(server);
    size_t received = 0;
    const httplib::Result result = client.Get(PlayLogTarget(), [&](const char*, size_t length) {
        received += length;
        // Returning false makes the client stop with the error Canceled. The last piece is counted
        // whole, so the total can go past 4 MiB, and the check below asks for at least that much.
        return received < 4 * 1024 * 1024;
    });
    EXPECT_EQ(result.error(), httplib::Error::Canceled);
    EXPECT_GE(received, 4u * 1024 * 1024);
}

TEST_F(FaultsTest, ARuleForSecondsHitsOnlyWhileTheServerIsYoung)
{
    ServerProcess server = Serve(json::array({{{"path", kPlayLogPath}, {"fault", "status"}, {"status", 500}, {"forSeconds", 2}}}));
    httplib::Client client = ClientOf(server);
    EXPECT_EQ(Fetch(client, PlayLogTarget()).status, 500);
    // The server was up before the first request, so after this pause it is older than the rule's
    // two seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(Fetch(client, PlayLogTarget()).status, 200);
}

TEST_F(FaultsTest, StopEndsAStalledAnswer)
{
    ServerProcess server = Serve(json::array({{{"path", kPlayLogPath}, {"fault", "stall"}, {"seconds", 3600}}}));
    httplib::Client client = ClientOf(server);
    client.set_read_timeout(1);
    // The result does not matter. The call leaves the server inside an answer that would stall for
    // an hour, while the client gives up after a second.
    Fetch(client, PlayLogTarget());
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(FaultsTest, MalformedRulesStopTheServerWithTheReason)
{
    // Each reason is a part of the expected message. Rules are numbered from 0: the third case
    // puts a valid rule before the bad one, so the message must name rule 1.
    const std::vector<std::pair<json, std::string>> cases = {
        {json::object(), "not a JSON array"},
        {json::array({{{"path", "/x"}, {"fault", "explode"}}}), "fault rule 0"},
        {json::array({{{"path", "/x"}, {"fault", "stall"}}, {{"fault", "stall"}}}), "fault rule 1"},
        {json::array({{{"path", "/x"}, {"every", -1}, {"fault", "stall"}}}), "must be a count"},
        {json::array({{{"path", "/x"}, {"fault", "status"}, {"status", 42}}}), "100..599"},
        {json::array({{{"path", "/x"}, {"fault", "status"}, {"forSeconds", 0}}}), "\"forSeconds\" must lie in"},
    };
    for (const auto& [rules, reason] : cases) {
        SCOPED_TRACE(rules.dump());
        try {
            // Expected to throw while the server starts. Getting past this line means that the
            // server accepted the rules.
            Serve(rules);
            ADD_FAILURE() << "the server started";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

}  // namespace
