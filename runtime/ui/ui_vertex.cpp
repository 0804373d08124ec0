/*
 * Colours a mesh in two passes: the first finds its height range, the second places each vertex
 * within it.
 */
#include "runtime/ui/ui_vertex.h"

#include <algorithm>

namespace rt {

void ColorByHeight(std::span<UIVertex> vertices, const std::function<glm::u8vec4(float)>& colorAt)
{
    if (vertices.empty()) return;
    float lowest = vertices.front().position.y, highest = lowest;
    for (const UIVertex& v : vertices) {
        lowest = std::min(lowest, v.position.y);
        highest = std::max(highest, v.position.y);
    }
    for (UIVertex& v : vertices) {
        // Heights from 10 to 30 put a vertex at 15 at 0.25; the test avoids dividing by zero.
        const float t = highest > lowest ? std::clamp((v.position.y - lowest) / (highest - lowest), 0.0f, 1.0f) : 0.0f;
        v.color = colorAt(t);
    }
}

}  // namespace rt
