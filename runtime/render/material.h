// A material: the name of the shader that draws it ("3d/dissolve") and its named float and
// colour properties ("_progress", "_Alpha", "_Color").
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "runtime/render/material_properties.h"

namespace rt {

class Material : public MaterialProperties {
public:
    // The shaders of model content: one that dissolves by "_progress", one that blends by
    // "_Alpha", and the lit one whose "_Color" alpha fades it.
    static constexpr const char* kDissolveShader = "3d/dissolve";
    static constexpr const char* kAlphaBlendShader = "3d/alpha-blend";
    static constexpr const char* kLitShader = "3d/lit";
    static constexpr const char* kColor = "_Color";
    // UI text with an outline and a shadow (docs/render.md): "_OutlineColor", "_OutlineWidth",
    // "_ShadowOutlineColor", "_ShadowOutlineWidth", "_OutlineOffset".
    static constexpr const char* kText2DOutlineShader = "TextEffect/Text2DOutline";

    std::string shader;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, glm::vec4, std::less<>> colors;

    bool HasProperty(std::string_view property) const
    {
        return floats.contains(property) || colors.contains(property);
    }
    float GetFloat(std::string_view property) const override;
    void SetFloat(std::string_view property, float value) override { floats.insert_or_assign(std::string(property), value); }
    glm::vec4 GetColor(std::string_view property = kColor) const override;
    void SetColor(const glm::vec4& value) { SetColor(kColor, value); }
    void SetColor(std::string_view property, const glm::vec4& value) override
    {
        colors.insert_or_assign(std::string(property), value);
    }

    // {"shader": "...", "floats": {name: number}, "colors": {name: [r, g, b, a]}}; throws
    // std::runtime_error naming the bad key.
    static Material FromJson(const nlohmann::json& data);
    nlohmann::json ToJson() const;
};

}  // namespace rt
