/*
 * Parses colours from hex text or JSON into RGBA floats. ReadColor hands strings to ParseHexColor
 * and turns its empty result into an exception, while arrays are checked and copied channel by
 * channel.
 */
#include "runtime/ui/color.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace rt {
namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<glm::vec4> ParseHexColor(std::string_view text)
{
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Starting from ones leaves alpha opaque when the text has six digits.
    glm::vec4 color(1.0f);
    for (std::size_t channel = 0; channel * 2 < text.size(); ++channel) {
        const int high = HexDigit(text[channel * 2]);
        const int low = HexDigit(text[channel * 2 + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits make a byte, scaled so that 255 is 1: "#FF8000" gives 1, 128/255 (about
        // 0.502), 0 and alpha 1.
        color[static_cast<glm::length_t>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return color;
}

glm::vec4 ReadColor(const nlohmann::json& value)
{
    if (value.is_string()) {
        if (auto color = ParseHexColor(value.get<std::string>())) return *color;
        throw std::runtime_error("colour text must be #RRGGBB or #RRGGBBAA, not " + value.get<std::string>());
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4)
        throw std::runtime_error("a colour must be an array of three or four numbers, or #RRGGBB");
    glm::vec4 color(1.0f);
    // With three numbers alpha stays 1. Values are not clamped, so a channel above 1 passes
    // through.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) throw std::runtime_error("colour channels must be numbers");
        color[static_cast<glm::length_t>(i)] = value[i].get<float>();
    }
    return color;
}

}  // namespace rt
