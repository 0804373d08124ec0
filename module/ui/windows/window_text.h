// Text helpers of the windows: splitting at a separator, replacing every occurrence, filling
// "{}" placeholders and reading "r,g,b,a" colours on a 0 to 255 scale.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace arhunt::window_text {

// Every piece between separators, empty ones kept ("a{}b{}" -> "a", "b", "").
std::vector<std::string> Split(std::string_view text, std::string_view separator);

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// Each "{}" in turn takes the next value; placeholders without a value stay as written and
// values without a placeholder are left out.
std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values);

// Four numbers 0 to 255 separated by ","; none when malformed or a number is out of range
// (negative, over 255, nan, inf).
std::optional<glm::vec4> ParseColor255(std::string_view text);

// The piece at `index`, or "" when there is none.
std::string PartOrEmpty(const std::vector<std::string>& parts, std::size_t index);

}  // namespace arhunt::window_text
