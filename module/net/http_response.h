// One finished request of the HTTP helper, as its callback receives it: the status code, the
// failure text, the reply's headers and body, and the body read into a server record.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "module/records/record_json.h"

namespace arhunt {

struct HttpResponse {
    // The reply's HTTP status; 0 when no (complete) reply was received.
    std::int64_t code = 0;
    // Why the request failed (connection failure, time-out, or the status line of an HTTP
    // error); none when it succeeded.
    std::optional<std::string> message;
    // The reply's headers by name (repeated headers joined with ", "); none without a reply.
    std::optional<std::map<std::string, std::string>> headers;
    // The reply body as text; empty when no body was received.
    std::string text;
    // The raw reply body; none when no body was received.
    std::optional<std::vector<std::uint8_t>> bytes;

    // Reads `text` into a new T by field name (keys without a field are skipped, fields
    // without a key keep their defaults). Throws std::runtime_error with the reason when the
    // text is not JSON, empty included, or a value has the wrong type.
    template <Record T>
    T Deserialize() const
    {
        T record{};
        std::string error;
        if (!ReadRecord(text, record, &error)) throw std::runtime_error(error);
        return record;
    }
};

}  // namespace arhunt
