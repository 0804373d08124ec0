/*
 * Recognises a usage report by the start of its URL and turns four of its query parameters into
 * named fields.
 */
#include "tracing/beacon_trace.h"

#include <map>
#include <string>

#include "module/records/server_queries.h"
#include "runtime/web/url_encoding.h"

namespace tracing {

std::optional<nlohmann::ordered_json> DecodeBeacon(std::string_view url, std::string_view trackingHost)
{
    const std::string prefix = std::string(trackingHost) + std::string(arhunt::queries::kBeacon.path) + "?";
    // An empty host would reduce the prefix to the bare path, so it is ruled out first.
    if (trackingHost.empty() || !url.starts_with(prefix)) return std::nullopt;
    std::map<std::string, std::string, std::less<>> values;
    std::string_view query = url.substr(prefix.size());
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        const std::size_t equals = pair.find('=');
        // Pairs without "=" are skipped, and a repeated key keeps its last value.
        if (equals != std::string_view::npos)
            values[std::string(pair.substr(0, equals))] = rt::UnescapeUrlValue(pair.substr(equals + 1));
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    }
    // operator[] creates an empty string for an absent parameter, so all four fields are present
    // in the result.
    return nlohmann::ordered_json{
        {"action", values["tea"]}, {"label", values["tel"]}, {"value", values["tev"]}, {"category", values["tec"]}};
}

}  // namespace tracing
