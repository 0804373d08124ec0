// The reply of the barrage service's list request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/records/record_fields.h"

namespace arhunt {

struct BulletListReturnData {
    std::int32_t code = 0;
    bool success = false;
    // The list payload, held as text.
    std::optional<std::string> data;
};
ARHUNT_RECORD_FIELDS(BulletListReturnData, code, success, data)

}  // namespace arhunt
