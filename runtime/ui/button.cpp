/*
 * Turns pointer clicks and direct Click calls into onClick through one shared check, so both obey
 * the same conditions.
 */
#include "runtime/ui/button.h"

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"

namespace rt {

RT_REGISTER_COMPONENT(Button);

void Button::Click()
{
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    // An absent key keeps the present value.
    interactable = properties.value("interactable", interactable);
}

}  // namespace rt
