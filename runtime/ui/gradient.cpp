/*
 * Samples a colour gradient by a linear search through its keys, and builds one from JSON with
 * ReadColor parsing the colours.
 */
#include "runtime/ui/gradient.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/ui/color.h"

namespace rt {

glm::vec4 Gradient::Evaluate(float time) const
{
    if (colorKeys.empty()) return glm::vec4(1.0f);
    if (time <= colorKeys.front().time) return colorKeys.front().color;
    for (std::size_t i = 1; i < colorKeys.size(); ++i) {
        const GradientKey& a = colorKeys[i - 1];
        const GradientKey& b = colorKeys[i];
        // Here time is past a.time, so b is the first key at or after it. Keys at 0.2 and 0.6 with
        // time 0.3 mix a quarter of b into a. Two keys at one time make a hard step.
        if (time <= b.time) return b.time > a.time ? glm::mix(a.color, b.color, (time - a.time) / (b.time - a.time)) : b.color;
    }
    return colorKeys.back().color;
}

Gradient Gradient::FromJson(const nlohmann::json& keys)
{
    if (!keys.is_array()) throw std::runtime_error("a gradient is an array of keys");
    Gradient gradient;
    for (const auto& key : keys) {
        if (!key.is_object() || !key.contains("color")) throw std::runtime_error("a gradient key has a colour and a time");
        // Keys stay in the order of the data, unsorted, and Evaluate relies on rising times. A
        // missing time is 0.
        gradient.colorKeys.push_back({ReadColor(key["color"]), key.value("time", 0.0f)});
    }
    return gradient;
}

}  // namespace rt
