/*
 * Tallies web exchanges that count as downloads: the Sent stage raises `asked`, and a later stage
 * raises `finished` and returns a new line. Failures are part of `finished` but add no bytes.
 */
#include "desktop/download_progress.h"

#include <algorithm>
#include <cstdio>

namespace desktop {

bool DownloadProgress::IsDownload(const rt::WebExchange& exchange) const
{
    if (exchange.method != rt::WebMethod::Get || exchange.url.starts_with("file://")) return false;
    // An empty prefix matches any URL, so without this test an unset tracking host would exclude
    // all downloads.
    if (!trackingHost.empty() && exchange.url.starts_with(trackingHost)) return false;
    return std::none_of(exchange.headerNames.begin(), exchange.headerNames.end(),
                        [](std::string_view name) { return name == "requestId"; });
}

std::optional<std::string> DownloadProgress::Seen(const rt::WebExchange& exchange)
{
    if (!IsDownload(exchange)) return std::nullopt;
    if (exchange.stage == rt::WebExchange::Stage::Sent) {
        ++asked;
        return std::nullopt;
    }
    ++finished;
    if (exchange.result == rt::WebResult::Success) bytes += exchange.bytes;
    else ++failed;
    return Line();
}

std::string DownloadProgress::Line() const
{
    char text[96];
    // Megabytes are decimal: 3,200,000 bytes print as 3.2 MB.
    std::snprintf(text, sizeof text, "downloads: %d of %d files, %.1f MB", finished, asked, static_cast<double>(bytes) / 1e6);
    std::string line = text;
    if (failed > 0) line += ", " + std::to_string(failed) + " failed";
    return line;
}

}  // namespace desktop
