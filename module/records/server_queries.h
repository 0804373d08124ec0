// The event servers' queries in one table: how the module sends each, how the local event server
// answers it and how the checker fetches it. A query's name is also its answer's file name in an
// event folder and its key in the module's retry pacing.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace arhunt {

enum class QueryMethod { Get, Post };

// Which server a path lies under.
enum class QueryBase {
    EventApi,      // the event API (the server's "/api/shop/")
    ConfigServer,  // the configuration server
    TrackingHost,  // the usage beacon's host
    BarrageHost,   // the comment service
};

// How a query that failed is sent again.
struct QueryRetry {
    bool paced = false;           // again after a pause, else never (the caller decides anew)
    double firstPause = 0.0;      // seconds before the first retry
    double longestPause = 0.0;    // the pause doubles up to this
    int mostFailures = 0;         // failures in a row after which the query is not sent again
};

struct ServerQuery {
    std::string_view name;
    QueryBase base;
    // The path under its base; for the configuration file, the part before the event id.
    std::string_view path;
    QueryMethod method;
    // The record type its answer is read into ("" when the answer is not read).
    std::string_view record;
    // The query string's keys, in the order the module sends them ("" ends the list).
    std::array<std::string_view, 4> keys;
    bool needsToken = false;
    int timeoutSeconds = 0;
    QueryRetry retry;
};

namespace queries {

inline constexpr QueryRetry kPacedRetry{true, 0.5, 4.0, 30};

inline constexpr ServerQuery kPlayLog{"queryEventLogInfo", QueryBase::EventApi, "user/event/v2/queryEventLogInfo",
                                      QueryMethod::Get, "EventLogInfo", {"ssoUserId", "deviceId", "eventId"},
                                      false, 3, kPacedRetry};
inline constexpr ServerQuery kTriggerImages{"arConfig", QueryBase::EventApi, "user/event/arConfig",
                                            QueryMethod::Get, "TrigglerImage", {"ssoUserId", "deviceId", "eventId"},
                                            false, 3, kPacedRetry};
inline constexpr ServerQuery kArrangement{"queryEventArrangeInfo", QueryBase::EventApi,
                                          "user/event/v3/queryEventArrangeInfo", QueryMethod::Post,
                                          "EventDetailData", {"ssoUserId", "eventId", "deviceId", "arVersion"},
                                          true, 5, kPacedRetry};
// The path is followed by the event id and ".json".
inline constexpr ServerQuery kConfiguration{"EventConfig", QueryBase::ConfigServer, "/ar/config/zxr/EventConfig_",
                                            QueryMethod::Get, "EventConfig", {}, false, 3, kPacedRetry};
inline constexpr ServerQuery kBeacon{"track", QueryBase::TrackingHost, "/apis/track/track2/v2", QueryMethod::Get,
                                     "", {}, false, 10, {}};
inline constexpr ServerQuery kBarrage{"barrage", QueryBase::BarrageHost, "vrygw/api/dispatch/barrage/aikan/list",
                                      QueryMethod::Post, "BulletListReturnData", {}, false, 5, {}};

inline constexpr std::array kAll{kPlayLog, kTriggerImages, kArrangement, kConfiguration, kBeacon, kBarrage};

// The event API's folder on its server; its base URL ends in it.
inline constexpr std::string_view kEventApiFolder = "/api/shop/";

}  // namespace queries

// The path of `query` as its server receives it (for the configuration file, the part before
// the event id).
inline std::string ServedPath(const ServerQuery& query)
{
    switch (query.base) {
    case QueryBase::EventApi: return std::string(queries::kEventApiFolder).append(query.path);
    case QueryBase::BarrageHost: return "/" + std::string(query.path);  // the barrage host's address ends in "/"
    case QueryBase::ConfigServer:
    case QueryBase::TrackingHost: break;
    }
    return std::string(query.path);
}

// The query string's keys, in order (the list ends at the first "").
constexpr std::span<const std::string_view> QueryKeys(const ServerQuery& query)
{
    std::size_t count = 0;
    while (count < query.keys.size() && !query.keys[count].empty()) ++count;
    return {query.keys.data(), count};
}

}  // namespace arhunt
