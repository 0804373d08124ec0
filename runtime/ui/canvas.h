// A canvas: the root of UI elements that are drawn and receive the pointer. Elements are drawn
// in the order of their canvas's sortingOrder (higher on top; the nearest enclosing enabled
// canvas counts) and, within one order, depth first in sibling order, so later siblings are on
// top. Elements outside every canvas are neither drawn nor hit.
#pragma once

#include "runtime/core/component.h"
#include "runtime/core/ref.h"

namespace rt {

class Camera;

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    // The camera of a canvas placed in the world (a text over the AR view); none for a canvas
    // drawn over the screen.
    Ref<Camera> worldCamera;

    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
