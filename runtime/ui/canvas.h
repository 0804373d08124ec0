// A canvas: the root of UI elements that are drawn and receive the pointer. Elements are drawn
// in the order of their canvas's sortingOrder (higher on top; the nearest enclosing enabled
// canvas counts) and, within one order, depth first in sibling order, so later siblings are on
// top. Elements outside every canvas are neither drawn nor hit.
#pragma once

#include "runtime/core/component.h"

namespace rt {

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
