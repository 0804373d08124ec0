// The four answers, each read strictly as the record the module reads it into. Whatever would
// stop the module's start-up, or make it ask again for ever, is an error.
#pragma once

#include <optional>

#include "check/event_source.h"
#include "check/findings.h"
#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_position.h"

namespace check {

// The answers that read with code 200 and a result; the others stay none.
struct EventAnswers {
    std::optional<arhunt::InfoData> playLog;
    std::optional<arhunt::TrigglerImage> triggerImages;
    std::optional<arhunt::EventConfig> configuration;
    std::optional<std::vector<arhunt::ModelPosition>> arrangement;
};

EventAnswers CheckAnswers(EventSource& source, Findings& findings);

}  // namespace check
