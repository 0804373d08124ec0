/*
 * Checks the lines the event server logs, one JSON object for each request. The fixture starts a
 * server and a client for it; the tests send requests and read the lines back with RequestLog().
 */
#include "event_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using nlohmann::json;
using testing_support::EventDirBuilder;
using testing_support::LoggedHeader;
using testing_support::ServerProcess;

class RequestLogTest : public ::testing::Test {
protected:
    // This body runs after the members are built, so the server is already up when the files are
    // written. That works because it reads them when a request comes.
    RequestLogTest() { server_tests::WriteSmallEvent(events); }

    EventDirBuilder events;
    // The order of these members matters: the server needs the directory, and the client needs the
    // server's address.
    ServerProcess server{{.events = events.Root()}};
    httplib::Client client = server_tests::ClientOf(server);
};

TEST_F(RequestLogTest, LineHoldsMethodPathQueryHeadersAndBodySize)
{
    // A label with "?" and "&" must come through as one value.
    ASSERT_TRUE(client.Get("/apis/track/track2/v2?ap=kq_app&tel=https%3A%2F%2Fa.example%2F%3Fx%3D1%26y%3D2&tev=",
                           {{"requestId", "r-1"}, {"User-Agent", "DefaultBrowser"}}));
    const std::string body = R"({"thirdVideoId":""})";
    ASSERT_TRUE(client.Post("/vrygw/api/dispatch/barrage/aikan/list", body, "application/json;"));

    const std::vector<json> log = server.RequestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["method"], "GET");
    EXPECT_EQ(log[0]["path"], "/apis/track/track2/v2");
    // Pairs in a list keep their order, and a key with an empty value stays. Escapes are decoded
    // only after the query is split, or %26 would cut the label in two.
    EXPECT_EQ(log[0]["query"], json::parse(R"([["ap","kq_app"],["tel","https://a.example/?x=1&y=2"],["tev",""]])"));
    EXPECT_EQ(LoggedHeader(log[0], "requestid"), "r-1");
    EXPECT_EQ(LoggedHeader(log[0], "User-Agent"), "DefaultBrowser");
    EXPECT_EQ(LoggedHeader(log[0], "Cookie"), std::nullopt);
    EXPECT_EQ(log[0]["bodySize"], 0);
    EXPECT_EQ(log[0]["status"], 200);
    EXPECT_FALSE(log[0].contains("fault"));

    EXPECT_EQ(log[1]["method"], "POST");
    EXPECT_EQ(log[1]["bodySize"], body.size());
}

TEST_F(RequestLogTest, AuthorizationIsNamedButNeverWritten)
{
    const std::string secret = "token s3cr3t-access-token";
    // Header names ignore case in HTTP, so both spellings must be caught.
    for (const char* name : {"Authorization", "authorization"}) {
        ASSERT_TRUE(client.Post("/api/shop/user/event/v3/queryEventArrangeInfo?ssoUserId=u1&eventId=7&deviceId=d1&arVersion=102",
                                {{name, secret}}, "POST", "application/json;"));
    }
    const std::vector<json> log = server.RequestLog();
    ASSERT_EQ(log.size(), 2u);
    for (const json& line : log) {
        EXPECT_EQ(LoggedHeader(line, "Authorization"), "<redacted>");
        // Searches the whole line, so that a copy of the value in another field, such as the
        // query, is found too.
        EXPECT_EQ(line.dump().find("s3cr3t"), std::string::npos) << line.dump();
    }
    EXPECT_EQ(server.Output().find("s3cr3t"), std::string::npos);
}

TEST_F(RequestLogTest, RequestRefusedBeforeRoutingIsLoggedToo)
{
    // The long header alone causes the 400: the same path without it gives 200 below.
    const httplib::Result result = client.Get("/ar/config/zxr/EventConfig_7.json", {{"X-Long", std::string(20000, 'y')}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    ASSERT_EQ(client.Get("/ar/config/zxr/EventConfig_7.json")->status, 200);

    // The server logs a request it refuses itself after answering, so that line may come late
    // and after the next.
    std::vector<json> log = server.RequestLog();
    // Waits at most 500 times 10 ms, about five seconds, and stops as soon as both lines are
    // there.
    for (int wait = 0; wait < 500 && log.size() < 2; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = server.RequestLog();
    }
    ASSERT_EQ(log.size(), 2u);
    // Compared without regard to order, because either line may come first.
    std::multiset<int> statuses{log[0]["status"].get<int>(), log[1]["status"].get<int>()};
    EXPECT_EQ(statuses, (std::multiset<int>{200, 400}));
}

}  // namespace
