#include "runtime/ui/text.h"

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"

namespace rt {

RT_REGISTER_COMPONENT(Text);

void Text::LoadProperties(const nlohmann::json& properties) { text = properties.value("text", text); }

}  // namespace rt
