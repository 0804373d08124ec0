/*
 * Loads a canvas's sorting order and shader channel flags after the base's properties; worldCamera
 * is not read here and has to be set in code.
 */
#include "runtime/ui/canvas.h"

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"

namespace rt {

RT_REGISTER_COMPONENT(Canvas);

void Canvas::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    sortingOrder = properties.value("sortingOrder", sortingOrder);
    additionalShaderChannels = properties.value("additionalShaderChannels", additionalShaderChannels);
}

}  // namespace rt
