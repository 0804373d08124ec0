// A canvas: the root of UI elements that are drawn and receive the pointer. Elements are drawn
// in the order of their canvas's sortingOrder (higher on top; the nearest enclosing enabled
// canvas counts) and, within one order, depth first in sibling order, so later siblings are on
// top. Elements outside every canvas are neither drawn nor hit.
#pragma once

#include "runtime/core/component.h"
#include "runtime/core/ref.h"

namespace rt {

class Camera;

// Vertex channels a canvas hands to its elements' shaders besides position, colour and the
// first texture coordinate (bit flags).
enum ShaderChannel : unsigned { kTexCoord1 = 1u, kTexCoord2 = 2u, kTexCoord3 = 4u };

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    // Without a channel, its texture coordinates reach the shaders as zeros.
    unsigned additionalShaderChannels = 0;
    // The camera of a canvas placed in the world (a text over the AR view); none for a canvas
    // drawn over the screen.
    Ref<Camera> worldCamera;

    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace rt
