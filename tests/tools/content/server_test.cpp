/*
 * Runs the server on the generated event and asks it over HTTP for the play logs, triggers,
 * configuration and arrangement. Addresses found in the answers are followed with Fetch, and the
 * poster and model bytes are compared with the files on disk.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include "generated_event.h"
#include "support/server_process.h"

namespace {

using content_tests::GeneratedEvent;
using nlohmann::json;

class DemoEventServed : public GeneratedEvent {
protected:
    DemoEventServed() : server({.events = Root()}), client(server.BaseUrl())
    {
        client.set_connection_timeout(2);
        client.set_read_timeout(5);
    }

    json Get(const std::string& target)
    {
        const auto answer = client.Get(target);
        EXPECT_TRUE(answer && answer->status == 200) << target;
        // Parsing without exceptions gives a discarded value for a malformed body, and no answer
        // gives null, so the checks in the test report the failure.
        return answer ? json::parse(answer->body, nullptr, false) : json();
    }
    // A file at an address an answer gave, fetched from the server.
    std::string Fetch(const std::string& url)
    {
        EXPECT_EQ(url.rfind(server.BaseUrl() + "/files/", 0), 0u) << url;
        // The client already knows the host, so only the part from "/files/" on is sent.
        const auto answer = client.Get(url.substr(server.BaseUrl().size()));
        EXPECT_TRUE(answer && answer->status == 200) << url;
        return answer ? answer->body : "";
    }
    std::string Query(const std::string& user) const { return "?ssoUserId=" + user + "&deviceId=d1&eventId=" + EventId(); }

    // Declared before `client`, because members are built in this order and the client needs the
    // server's address.
    testing_support::ServerProcess server;
    httplib::Client client;
};

TEST_F(DemoEventServed, TheServerAnswersEachUserAndServesTheFilesTheAnswersName)
{
    // The third user has no overrides in the event and must get the answer meant for everyone.
    for (const auto& [user, attended] : {std::pair{"demo", 1}, std::pair{"nochance", 3}, std::pair{"someone", 0}}) {
        const json log = Get("/api/shop/user/event/v2/queryEventLogInfo" + Query(user));
        EXPECT_EQ(log["result"]["attendedTimes"], attended) << user;
        EXPECT_EQ(log["result"]["countTimes"], 3) << user;
    }

    const json triggers = Get("/api/shop/user/event/arConfig" + Query("demo"));
    const json& poster = triggers["result"]["arEventTriggerImageList"][0];
    EXPECT_EQ(Fetch(poster["triggerUrl"]),
              testing_support::ReadTextFile(Root() / "files" / "posters" / (poster["imageName"].get<std::string>() + ".jpg")));

    const json config = Get("/ar/config/zxr/EventConfig_" + EventId() + ".json");
    EXPECT_FALSE(Fetch(config["result"]["arViewWindow"]["firstTipImageUrl"]).empty());

    // The parameters travel in the query even though this is a POST; the body is just a short
    // text.
    const auto arranged = client.Post("/api/shop/user/event/v3/queryEventArrangeInfo" + Query("demo") + "&arVersion=102",
                                      {{"Authorization", "token demo-token"}}, "POST", "text/plain");
    ASSERT_TRUE(arranged && arranged->status == 200);
    const json positions = json::parse(arranged->body)["result"];
    const json& first = positions[0]["patternEntity"];
    EXPECT_EQ(Fetch(first["androidUploadUrl"]),
              testing_support::ReadTextFile(Root() / "files" / "models" / first["name"].get<std::string>()));
    // Stopped by hand so that the exit status can be checked as well.
    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
