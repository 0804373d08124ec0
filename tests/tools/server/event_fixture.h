// A small event (id "7") in an event directory, and the requests the module makes for it,
// shared by the tests of the local event servers.
#pragma once

#include "support/event_dir_builder.h"
#include "support/server_process.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace server_tests {

inline std::string PlayLogTarget(const std::string& userId = "u1")
{
    return "/api/shop/user/event/v2/queryEventLogInfo?ssoUserId=" + userId + "&deviceId=d1&eventId=7";
}

inline void WriteSmallEvent(testing_support::EventDirBuilder& events)
{
    using nlohmann::json;
    events.PlayLog("7", 1, 3, 60)
        .Configuration("7", {{"id", 7}, {"countTreasure", 5}, {"arViewWindow", {{"topTitle", "尋寶"}}}})
        .TriggerImages("7", json::array({{{"arEventId", 7},
                                          {"imageName", "poster"},
                                          {"triggerUrl", "{{server}}/files/images/poster.jpg"}}}))
        .Arrangement("7", json::array({{{"locationNum", 111}, {"patternSign", "A1"}}}))
        .Barrage({{"code", 0}, {"success", true}, {"data", "[]"}})
        .File("images/poster.jpg", "not really a JPEG");
}

// A client of the server with short time-outs, so that a fault never hangs a test.
inline httplib::Client ClientOf(const testing_support::ServerProcess& server)
{
    httplib::Client client(server.BaseUrl());
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    return client;
}

}  // namespace server_tests
