/*
 * Asks a running event server for its routes and compares the answers with the files of a small
 * event. The fixture owns the directory, the server and the client, and the tests change the
 * directory while the server runs. A table covers the routes and their refusals. The other tests
 * cover overrides for a user, broken and changed files, static files, reuse of a connection and a
 * restart on the same port.
 */
#include "event_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace {

using nlohmann::json;
using server_tests::ClientOf;
using server_tests::PlayLogTarget;
using testing_support::EventDirBuilder;
using testing_support::ServerProcess;

class EventRoutesTest : public ::testing::Test {
protected:
    // The server member has already started when this body writes the event. It finds the files
    // because it reads them at each request, which ChangedFilesAreReadOnTheNextRequest checks.
    EventRoutesTest() { server_tests::WriteSmallEvent(events); }

    EventDirBuilder events;
    ServerProcess server{{.events = events.Root()}};
    httplib::Client client = ClientOf(server);
};

struct RouteCase {
    const char* name;
    const char* method;
    std::string target;
    const char* authorization;  // none: no such header
    int status;
    // A JSON pointer into the answer and the value expected there ("{{server}}" stands for
    // the server's base URL); no pointer checks the status alone.
    const char* pointer;
    // Not read when the pointer is null.
    json expected;
};

TEST_F(EventRoutesTest, EachRouteAnswersFromTheDirectory)
{
    const std::string arrange = "/api/shop/user/event/v3/queryEventArrangeInfo?ssoUserId=u1&eventId=7&deviceId=d1&arVersion=102";
    // The arrangement needs a header of the form "token abc": a missing header and a bare "abc"
    // both give 401. Only event 7 exists, so event 8 gives 404, while a request without deviceId
    // gives 400. A known path with the wrong method gives 405, unlike an unknown path.
    const std::vector<RouteCase> cases = {
        {"play log", "GET", PlayLogTarget(), nullptr, 200, "/result/countTimes", 3},
        {"trigger images", "GET", "/api/shop/user/event/arConfig?ssoUserId=u1&deviceId=d1&eventId=7", nullptr, 200,
         "/result/arEventTriggerImageList/0/triggerUrl", "{{server}}/files/images/poster.jpg"},
        {"arrangement", "POST", arrange, "token abc", 200, "/result/0/patternSign", "A1"},
        {"arrangement without token", "POST", arrange, nullptr, 401, "/code", 401},
        {"arrangement with a bare token", "POST", arrange, "abc", 401, "/code", 401},
        {"configuration", "GET", "/ar/config/zxr/EventConfig_7.json", nullptr, 200, "/result/arViewWindow/topTitle",
         "尋寶"},
        {"barrage", "POST", "/vrygw/api/dispatch/barrage/aikan/list", nullptr, 200, "/success", true},
        {"tracking", "GET", "/apis/track/track2/v2?ap=kq_app&v=ver_20220916&te=ar&tec=7&tea=click_open", nullptr, 200,
         nullptr, nullptr},
        {"unknown event", "GET", "/api/shop/user/event/v2/queryEventLogInfo?ssoUserId=u1&deviceId=d1&eventId=8",
         nullptr, 404, "/code", 404},
        {"event id that is a path", "GET", "/ar/config/zxr/EventConfig_..%2F7.json", nullptr, 404, nullptr, nullptr},
        {"missing query key", "GET", "/api/shop/user/event/v2/queryEventLogInfo?ssoUserId=u1&eventId=7", nullptr, 400,
         "/code", 400},
        {"wrong method", "POST", PlayLogTarget(), nullptr, 405, nullptr, nullptr},
        {"unknown path", "GET", "/api/shop/user/event/v9/nothing", nullptr, 404, nullptr, nullptr},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Headers headers;
        if (c.authorization) headers.emplace("Authorization", c.authorization);
        const httplib::Result result = std::string(c.method) == "GET" ? client.Get(c.target, headers)
                                                                      : client.Post(c.target, headers, "POST", "application/json;");
        // Without a response there is nothing to read below, so the test ends here and skips the
        // remaining rows.
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, c.status);
        if (!c.pointer) continue;
        json expected = c.expected;
        if (expected.is_string()) {
            std::string text = expected;
            // "{{server}}" is 10 characters long. The table cannot hold the address itself,
            // because the port is known only once the server runs.
            if (text.starts_with("{{server}}")) text.replace(0, 10, server.BaseUrl());
            expected = text;
        }
        // A body that is not JSON, or a pointer that leads nowhere, throws here and so fails the
        // test.
        EXPECT_EQ(json::parse(result->body).at(json::json_pointer(c.pointer)), expected) << result->body;
    }
}

TEST_F(EventRoutesTest, UserOverrideChangesOnlyThatUsersAnswer)
{
    // Only u2 gets an override. u1 keeps the value 1 that the fixture wrote for the event.
    events.PlaysMade("7", "u2", 3);
    const json other = json::parse(client.Get(PlayLogTarget("u1"))->body);
    const json overridden = json::parse(client.Get(PlayLogTarget("u2"))->body);
    EXPECT_EQ(other["result"]["attendedTimes"], 1);
    EXPECT_EQ(overridden["result"]["attendedTimes"], 3);
    // The override is merged: what it does not name stays as the event has it.
    EXPECT_EQ(overridden["result"]["countTimes"], 3);
    EXPECT_EQ(overridden["code"], 200);
}

TEST_F(EventRoutesTest, ChangedFilesAreReadOnTheNextRequest)
{
    EXPECT_EQ(json::parse(client.Get(PlayLogTarget())->body)["result"]["attendedTimes"], 1);
    events.PlayLog("7", 2, 3, 60);
    EXPECT_EQ(json::parse(client.Get(PlayLogTarget())->body)["result"]["attendedTimes"], 2);
}

TEST_F(EventRoutesTest, BrokenAnswerFileGives500AndTheServerGoesOn)
{
    // The text ends where the value of "result" should begin, so it cannot be parsed. The
    // temporary stream closes with this statement, before the request is sent.
    std::ofstream(events.Root() / "events/7/arConfig.json") << "{\"code\": 200, \"result\": ";
    const httplib::Result broken = client.Get("/api/shop/user/event/arConfig?ssoUserId=u1&deviceId=d1&eventId=7");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 500);
    EXPECT_EQ(client.Get(PlayLogTarget())->status, 200);
}

TEST_F(EventRoutesTest, StaticFilesStayInsideTheFilesFolder)
{
    const httplib::Result image = client.Get("/files/images/poster.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->body, "not really a JPEG");
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");

    // The link lies inside the files folder but leads to a file outside it, so a check of the
    // path's text alone would let it through.
    std::filesystem::create_symlink(events.Root() / "barrage.json", events.Root() / "files/link.json");
    // The escaped slashes turn into steps up only once they are decoded. In the third target, what
    // follows "/files/" is itself an absolute path, which would replace the folder if joined to it
    // with std::filesystem.
    for (const char* target : {"/files/..%2Fbarrage.json", "/files/images/..%2F..%2Fbarrage.json", "/files//etc/passwd",
                               "/files/link.json"}) {
        SCOPED_TRACE(target);
        const httplib::Result refused = client.Get(target);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 403);
    }
    // A missing file inside the folder gives 404, which sets it apart from the 403 for a path that
    // leads out.
    EXPECT_EQ(client.Get("/files/images/missing.jpg")->status, 404);
}

TEST_F(EventRoutesTest, LargeFileArrivesWhole)
{
    std::string bundle(4 * 1024 * 1024, '\0');
    // The fixed seed gives the same bytes in every run, and their irregular pattern makes a lost
    // or swapped block show.
    std::mt19937 random(7);
    for (char& byte : bundle) byte = static_cast<char>(random());
    events.File("models/big.zip", bundle);
    const httplib::Result result = client.Get("/files/models/big.zip");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->get_header_value("Content-Length"), std::to_string(bundle.size()));
    // EXPECT_EQ would print both 4 MiB strings on a failure.
    EXPECT_TRUE(result->body == bundle);
}

TEST_F(EventRoutesTest, KeepAliveServesManyRequestsOnOneConnection)
{
    client.set_keep_alive(true);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(client.Get(PlayLogTarget())->status, 200);
    std::set<int> ports;
    // A new connection would normally come from another client port, so a single port means that
    // all twelve requests shared one connection.
    for (const json& line : server.RequestLog()) ports.insert(line.at("clientPort").get<int>());
    EXPECT_EQ(ports.size(), 1u);
}

TEST_F(EventRoutesTest, StartsAgainOnThePortOfAStoppedServer)
{
    // Opens a connection first, so the port has really been used when the second server asks for
    // it.
    ASSERT_EQ(client.Get(PlayLogTarget())->status, 200);
    const int port = server.Port();
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_FALSE(client.Get(PlayLogTarget()));

    ServerProcess again({.events = events.Root(), .port = port});
    EXPECT_EQ(again.Port(), port);
    // The first client still works, since the new server has the same address.
    const httplib::Result result = client.Get(PlayLogTarget());
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
}

}  // namespace
