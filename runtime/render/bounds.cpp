#include "runtime/render/bounds.h"

namespace rt {

Bounds Bounds::Transformed(const glm::mat4& matrix) const
{
    const glm::vec3 centre = glm::vec3(matrix * glm::vec4(center, 1.0f));
    // Each world axis extent is the sum of the absolute projections of the box's half axes.
    const glm::mat3 linear(matrix);
    const glm::vec3 half = size * 0.5f;
    glm::vec3 extent{0.0f};
    for (int axis = 0; axis < 3; ++axis) extent += glm::abs(linear[axis] * half[axis]);
    return {centre, extent * 2.0f};
}

}  // namespace rt
