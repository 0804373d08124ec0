// The play-log answer (query "queryEventLogInfo"): the user's plays today, the plays allowed
// per day and the length of a play.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/records/event_config.h"
#include "module/records/record_fields.h"
#include "module/records/response_data.h"

namespace arhunt {

struct TriggerUrlVos {
    std::optional<std::string> imageName;
    std::optional<std::string> triggerUrl;
};
ARHUNT_RECORD_FIELDS(TriggerUrlVos, imageName, triggerUrl)
ARHUNT_RECORD_TEXT_FORM(TriggerUrlVos)

struct InfoData {
    std::int32_t eventID = 0;
    std::optional<std::string> url;
    std::optional<std::string> eventLink;
    // Plays already made today.
    std::int32_t attendedTimes = 0;
    std::optional<std::string> advertisingLink;
    std::optional<std::string> advertisingImgLink;
    std::optional<std::vector<TriggerUrlVos>> triggerUrlVos;
    // Plays allowed per day.
    std::int32_t countTimes = 0;
    // Length of one play in seconds.
    std::int32_t countDown = 0;
    std::int32_t countTreasure = 0;
    std::int32_t tipTime = 0;
    // The configuration file is authoritative; this copy is not used.
    std::optional<EventConfig> eventConfig;
};
ARHUNT_RECORD_FIELDS(InfoData, eventID, url, eventLink, attendedTimes, advertisingLink,
                     advertisingImgLink, triggerUrlVos, countTimes, countDown, countTreasure, tipTime,
                     eventConfig)
ARHUNT_RECORD_TEXT_FORM(InfoData)

struct EventLogInfo : ResponseData {
    std::optional<InfoData> result;
};
ARHUNT_RECORD_FIELDS(EventLogInfo, code, message, result)

}  // namespace arhunt
