// What tweens and game code change on a material: named float and colour properties. The
// render material (runtime/render/material.h) implements it.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace rt {

class MaterialProperties {
public:
    virtual ~MaterialProperties() = default;
    virtual void SetFloat(std::string_view name, float value) = 0;
    virtual float GetFloat(std::string_view name) const = 0;
    virtual void SetColor(std::string_view name, const glm::vec4& value) = 0;
    virtual glm::vec4 GetColor(std::string_view name) const = 0;
};

}  // namespace rt
