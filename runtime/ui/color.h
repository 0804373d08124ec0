// Colours of UI elements and materials: red, green, blue and alpha from 0 to 1. In data a colour
// is an array of four (or three) numbers, or a text "#RRGGBB" / "#RRGGBBAA".
#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace rt {

// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); none for anything else.
std::optional<glm::vec4> ParseHexColor(std::string_view text);

// Throws std::runtime_error on a malformed value.
glm::vec4 ReadColor(const nlohmann::json& value);

}  // namespace rt
