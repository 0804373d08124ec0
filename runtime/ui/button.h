// A button: a click on its node (or on an element below it that no nearer handler takes) calls
// its onClick listeners while it is interactable. The pointer hits the node's graphic.
#pragma once

#include "runtime/core/component.h"
#include "runtime/core/delegate.h"
#include "runtime/events/pointer_handlers.h"

namespace rt {

class Button : public Behaviour, public IPointerClickHandler {
public:
    bool interactable = true;
    Delegate<> onClick;

    // Calls onClick as a click would (active, enabled and interactable only).
    void Click();
    void OnPointerClick(const PointerEventData& eventData) override;

    // Reads "interactable" and "enabled".
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
