// The demo event's server answers, each as the module reads it: the play log, the trigger
// images and the arrangement, inside the servers' envelope; and the JSON text they are
// served as.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/demo_models.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"

namespace content {

struct PosterFile {
    std::string imageName;
    std::string relative;  // below files/
};

struct BundleFile {
    const DemoModel* model = nullptr;
    std::string relative;  // below files/
    std::string md5;       // of the bundle's bytes: its version for the cache
};

arhunt::EventLogInfo PlayLog(std::int32_t eventId, std::int32_t countTimes, std::int32_t countDown,
                             std::int32_t countTreasure, const std::vector<PosterFile>& posters);
arhunt::EventImageData TriggerImages(std::int32_t eventId, const std::vector<PosterFile>& posters);
arhunt::EventDetailData Arrangement(std::int32_t eventId, const std::vector<BundleFile>& bundles);

// Removes every null member of every object, at every depth.
void DropNulls(nlohmann::ordered_json& json);

// The record's JSON with the keys of its fields; a field that is none is left out.
template <arhunt::Record T>
nlohmann::ordered_json AnswerJson(const T& record)
{
    nlohmann::ordered_json json = arhunt::records::WriteValue(record);
    DropNulls(json);
    return json;
}

}  // namespace content
