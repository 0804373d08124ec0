// Colours a text element by height, from bottomColor at its lowest vertex to topColor at its
// highest, replacing the text's own colours, each time its mesh is built. Properties:
// {"topColor": colour, "bottomColor": colour}.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/ui/ui_vertex.h"

namespace arhunt {

class GradientText : public rt::Behaviour, public rt::MeshModifier {
public:
    glm::u8vec4 topColor{255, 255, 255, 255};
    glm::u8vec4 bottomColor{0, 0, 0, 255};

    void ModifyMesh(std::vector<rt::UIVertex>& triangles) override;
    void LoadProperties(const nlohmann::json& properties) override;
};

// A colour of data (0 to 1 a channel) as 8 bits a channel, rounded.
glm::u8vec4 ToColor32(const glm::vec4& color);

}  // namespace arhunt
