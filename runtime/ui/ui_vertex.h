// The mesh of a UI element as mesh modifiers see it: a list of triangles (three vertices each)
// in screen pixels, origin bottom left, with 8-bit colours and four texture-coordinate channels.
// A component that is a MeshModifier, on the element's object, changes the list each time the
// element's mesh is built (every frame it is drawn), in attachment order.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct UIVertex {
    glm::vec3 position{0.0f};
    glm::u8vec4 color{255};
    glm::vec2 uv0{0.0f};
    glm::vec4 uv1{0.0f}, uv2{0.0f}, uv3{0.0f};
};

class MeshModifier {
public:
    virtual ~MeshModifier() = default;
    virtual void ModifyMesh(std::vector<UIVertex>& triangles) = 0;
};

// Colours vertices by height: t runs from 0 at the lowest vertex to 1 at the highest (0 when
// all are level), and each vertex takes `colorAt(t)`. Nothing happens to an empty list.
void ColorByHeight(std::span<UIVertex> vertices, const std::function<glm::u8vec4(float)>& colorAt);

}  // namespace rt
