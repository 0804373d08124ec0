// The trigger-image answer (query "arConfig"): the images whose recognition starts a play.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/records/record_fields.h"
#include "module/records/response_data.h"

namespace arhunt {

// One trigger image: imageName is both its cache file name and its name in the tracker.
struct ImageObject {
    std::int32_t arEventId = 0;
    std::optional<std::string> imageName;
    std::optional<std::string> triggerUrl;
};
ARHUNT_RECORD_FIELDS(ImageObject, arEventId, imageName, triggerUrl)

struct TrigglerImage {
    std::optional<std::vector<ImageObject>> arEventTriggerImageList;
};
ARHUNT_RECORD_FIELDS(TrigglerImage, arEventTriggerImageList)

struct EventImageData : ResponseData {
    std::optional<TrigglerImage> result;
};
ARHUNT_RECORD_FIELDS(EventImageData, code, message, result)

}  // namespace arhunt
