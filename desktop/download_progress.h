// How far the downloads of pictures and model bundles have come, for a line on standard error
// and the window's title: the files asked for so far, those finished, and their bytes. Server
// queries (they carry a "requestId" header), usage reports and stored files read back do not
// count.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "runtime/web/web_exchange.h"

namespace desktop {

class DownloadProgress {
public:
    explicit DownloadProgress(std::string trackingHost) : trackingHost(std::move(trackingHost)) {}

    // Takes one exchange of the web client; returns the new progress line when a download
    // finished with it.
    std::optional<std::string> Seen(const rt::WebExchange& exchange);
    std::string Line() const;

private:
    bool IsDownload(const rt::WebExchange& exchange) const;

    std::string trackingHost;
    int asked = 0;
    int finished = 0;
    int failed = 0;
    std::size_t bytes = 0;
};

}  // namespace desktop
