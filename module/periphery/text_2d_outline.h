// An outline (and optionally a shadow) around a text element, drawn by the UI shader
// "TextEffect/Text2DOutline" (docs/render.md): when created it gives the text a material of that
// shader with its settings, turns on the extra texture coordinates of the text's canvas, and each
// time the text's mesh is built enlarges every glyph triangle by outlineWidth, keeping the glyph's
// own atlas rectangle in the second and third texture coordinates; a shadow is a second copy,
// enlarged by shadowOutlineWidth, moved by shadowOutlineOffset and coloured from shadowGradient,
// drawn under the text. Properties: the settings by name (colours as colours, gradients as key
// lists, shadowOutlineOffset as [x, y]).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "runtime/core/component.h"
#include "runtime/render/material.h"
#include "runtime/ui/gradient.h"
#include "runtime/ui/ui_vertex.h"

namespace rt {
class Text;
}  // namespace rt

namespace arhunt {

class Text2DOutline : public rt::Behaviour, public rt::MeshModifier {
public:
    static inline const std::string sOutlineShader = rt::Material::kText2DOutlineShader;
    static inline const std::string kChannelsWarning =
        "Text2DOutline may display incorrect if TexCoord1, TexCoord2 and TexCoord3 Channels are not open at Canvas "
        "where Text2DOutline object in.";

    bool bUseTextGradient = false;
    rt::Gradient textGradient;
    glm::vec4 outlineColor{1.0f};
    float outlineWidth = 0.0f;
    bool bUseShadow = false;
    bool bShadowAlphaStand = false;
    bool bUseShadowGradient = false;
    rt::Gradient shadowGradient;
    glm::vec4 shadowOutlineColor{1.0f};
    glm::vec2 shadowOutlineOffset{0.0f};
    float shadowOutlineWidth = 0.0f;
    std::size_t iMatHash = 0;  // the hash of the material it made

    void Awake() override;
    // A setting changed: turns the canvas's channels on (not on an "(Environment)" canvas) and
    // applies the settings again.
    void OnValidate();
    // Makes the material again when its shader is not the outline's.
    void Reset();
    void ModifyMesh(std::vector<rt::UIVertex>& triangles) override;
    void LoadProperties(const nlohmann::json& properties) override;

private:
    rt::Text* text() const;
    void MakeMaterial();
    // Logs "No Graphic Component !" or "No Material !" and answers false when either is missing.
    bool CheckShader() const;
    void SetShaderParams() const;
    // Moves each vertex `width` away from its triangle's centre, its texture coordinate with it.
    static void Enlarge(std::vector<rt::UIVertex>& triangles, float width);
};

}  // namespace arhunt
