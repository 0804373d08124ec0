// One synchronous HTTP(S) request for the checker: certificates verified, redirects not
// followed, the body capped at kMaxBodyBytes. The headers are never written anywhere, so a
// token travels only in the request.
#pragma once

#include <string>
#include <vector>

#include "check/event_source.h"

namespace check {

struct HttpRequest {
    std::string url;
    bool post = false;
    std::vector<std::string> headers;
    // Seconds for the whole transfer.
    long timeout = 30;
};

Fetched HttpFetch(const HttpRequest& request);

}  // namespace check
