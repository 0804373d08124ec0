// The envelope of every answer of the event servers and of the configuration file: the
// server's result code and text. Each answer adds its own "result" (see the answer records).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "module/records/record_fields.h"

namespace arhunt {

// Values of ResponseData::code that the module tells apart; any other code is a failure.
inline constexpr std::int32_t kResponseSuccess = 200;
// The server refuses, with a message meant for the user.
inline constexpr std::int32_t kResponseRefused = 7203;

struct ResponseData {
    std::int32_t code = 0;
    std::optional<std::string> message;
};
ARHUNT_RECORD_FIELDS(ResponseData, code, message)

}  // namespace arhunt
