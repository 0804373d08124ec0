// An axis-aligned box by centre and size, as renderers and colliders report it.
#pragma once

#include <glm/glm.hpp>

namespace rt {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    glm::vec3 min() const { return center - size * 0.5f; }
    glm::vec3 max() const { return center + size * 0.5f; }
    static Bounds FromMinMax(const glm::vec3& low, const glm::vec3& high) { return {(low + high) * 0.5f, high - low}; }
    // The smallest box holding this one and `other`.
    Bounds Encapsulate(const Bounds& other) const
    {
        return FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
    }
    // The axis-aligned box around this box carried by `matrix`.
    Bounds Transformed(const glm::mat4& matrix) const;
};

}  // namespace rt
