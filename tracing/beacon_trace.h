// Reading a usage report back from the request that carries it, for the trace's "beacon" lines.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tracing {

// {"action", "label", "value", "category"} of a tracking request to `trackingHost`; none for
// any other URL.
std::optional<nlohmann::ordered_json> DecodeBeacon(std::string_view url, std::string_view trackingHost);

}  // namespace tracing
