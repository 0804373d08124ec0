/*
 * Repaints a finished text mesh with a vertical blend between two 8-bit colours, which loading
 * converts from the data's 0 to 1 channels.
 */
#include "module/periphery/gradient_text.h"

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/ui/color.h"

namespace arhunt {

RT_REGISTER_COMPONENT(GradientText);

glm::u8vec4 ToColor32(const glm::vec4& color) { return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f)); }

void GradientText::ModifyMesh(std::vector<rt::UIVertex>& triangles)
{
    if (!IsActiveAndEnabled() || triangles.empty()) return;
    // Signed ints let top - bottom go negative: a channel falling from 200 to 101 gives 200 - 99 *
    // 0.5 = 150.5 halfway, stored as 150, where bytes would wrap.
    const glm::ivec4 bottom(bottomColor), top(topColor);
    rt::ColorByHeight(triangles, [&](float t) {
        return glm::u8vec4(glm::vec4(bottom) + glm::vec4(top - bottom) * t);  // truncated, as 8-bit colours blend
    });
}

void GradientText::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    if (auto it = properties.find("topColor"); it != properties.end()) topColor = ToColor32(rt::ReadColor(*it));
    if (auto it = properties.find("bottomColor"); it != properties.end()) bottomColor = ToColor32(rt::ReadColor(*it));
}

}  // namespace arhunt
