/*
 * Loads a text element's settings from JSON and turns its string into coloured runs for drawing,
 * through ParseColorMarkup when markup is on.
 */
#include "runtime/ui/text.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"

namespace rt {

RT_REGISTER_COMPONENT(Text);

namespace {

// Indexed by the value of TextAnchor, so the order must stay that of the enum: "MiddleCenter" is
// at index 4 in both.
constexpr std::array<std::string_view, 9> kAnchorNames{
    "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight",
};

}  // namespace

TextAnchor ReadTextAnchor(const std::string& name)
{
    for (std::size_t i = 0; i < kAnchorNames.size(); ++i)
        if (kAnchorNames[i] == name) return static_cast<TextAnchor>(i);
    throw std::runtime_error("unknown text alignment " + name);
}

std::vector<TextRun> Text::Runs() const
{
    // Empty text gives no run at all, as it does with markup.
    if (!richText) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text, color}};
    return ParseColorMarkup(text, color);
}

void Text::LoadProperties(const nlohmann::json& properties)
{
    Graphic::LoadProperties(properties);
    // A missing key keeps the field's present value, which is passed as the default.
    text = properties.value("text", text);
    fontSize = properties.value("fontSize", fontSize);
    if (auto it = properties.find("alignment"); it != properties.end()) alignment = ReadTextAnchor(it->get<std::string>());
    richText = properties.value("richText", richText);
}

}  // namespace rt
