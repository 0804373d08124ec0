// What the web client's observer is told of a request when it is sent and when it completes:
// enough for a trace, and never a header value, so an "Authorization" token cannot leak.
#pragma once

#include "runtime/web/web_request.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace rt {

struct WebExchange {
    enum class Stage { Sent, Completed };

    Stage stage = Stage::Sent;
    WebMethod method = WebMethod::Get;
    std::string_view url;
    std::vector<std::string_view> headerNames;
    int timeout = 0;
    // Filled on completion.
    long responseCode = 0;
    WebResult result = WebResult::InProgress;
    std::size_t bytes = 0;
};

}  // namespace rt
