/*
 * Prepares a text element for an outline shader in two parts that meet when the text is drawn.
 * Awake and OnValidate handle the material and the canvas channels, while ModifyMesh reworks the
 * vertices on each mesh build. Shader settings are pushed only by SetShaderParams, so one changed
 * after Awake needs OnValidate to reach the material; the gradients, widths and offset used on
 * vertices are read afresh per build. The material this component made is remembered through
 * iMatHash.
 */
#include "module/periphery/text_2d_outline.h"

#include <functional>

#include <nlohmann/json.hpp>

#include "module/periphery/gradient_text.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/material.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/color.h"
#include "runtime/ui/text.h"

namespace arhunt {

RT_REGISTER_COMPONENT(Text2DOutline);

namespace {

constexpr unsigned kExtraChannels = rt::kTexCoord1 | rt::kTexCoord2 | rt::kTexCoord3;

// Hashes the address, not the contents, so it tells whether this is the very same material object.
std::size_t HashOf(const std::shared_ptr<rt::Material>& material) { return std::hash<rt::Material*>{}(material.get()); }

// The colour by height from a gradient, keeping each vertex's alpha as the gradient gives it.
void ColorByGradient(std::span<rt::UIVertex> vertices, const rt::Gradient& gradient)
{
    rt::ColorByHeight(vertices, [&](float t) { return ToColor32(gradient.Evaluate(t)); });
}

}  // namespace

rt::Text* Text2DOutline::text() const { return GetComponent<rt::Text>(); }

void Text2DOutline::Awake()
{
    rt::Text* graphic = text();
    // A material this component did not make is replaced, even one with the outline shader, which
    // keeps its settings out of a material that other texts may share.
    if (graphic && (!graphic->material || HashOf(graphic->material) != iMatHash)) MakeMaterial();
    // This also covers a null graphic, which the next line dereferences.
    if (!CheckShader()) return;
    if (rt::Canvas* canvas = graphic->canvas()) canvas->additionalShaderChannels |= kExtraChannels;
    SetShaderParams();
}

void Text2DOutline::OnValidate()
{
    rt::Text* graphic = text();
    rt::Canvas* canvas = graphic ? graphic->canvas() : nullptr;
    if (canvas && (canvas->additionalShaderChannels & kExtraChannels) != kExtraChannels) {
        if (canvas->sceneObject().name.find("(Environment)") == std::string::npos)
            canvas->additionalShaderChannels |= kExtraChannels;
        // Written whenever a channel was missing, including when it has just been turned on above.
        rt::PlatformLog::Write(rt::LogType::Warning, kChannelsWarning);
    }
    if (!CheckShader()) return;
    SetShaderParams();
}

void Text2DOutline::Reset()
{
    rt::Text* graphic = text();
    // Unlike Awake, accepts any material that already has the outline shader.
    if (graphic && (!graphic->material || graphic->material->shader != sOutlineShader)) MakeMaterial();
}

void Text2DOutline::MakeMaterial()
{
    auto material = std::make_shared<rt::Material>();
    material->shader = sOutlineShader;
    iMatHash = HashOf(material);
    text()->material = std::move(material);
}

bool Text2DOutline::CheckShader() const
{
    const rt::Text* graphic = text();
    if (!graphic) {
        rt::PlatformLog::Write(rt::LogType::Error, "No Graphic Component !");
        return false;
    }
    if (!graphic->material) {
        rt::PlatformLog::Write(rt::LogType::Error, "No Material !");
        return false;
    }
    return true;
}

void Text2DOutline::SetShaderParams() const
{
    rt::Material& material = *text()->material;
    material.SetColor("_OutlineColor", outlineColor);
    material.SetFloat("_OutlineWidth", outlineWidth);
    material.SetColor("_OutlineOffset", glm::vec4(shadowOutlineOffset, 0.0f, 0.0f));
    material.SetColor("_ShadowOutlineColor", shadowOutlineColor);
    material.SetFloat("_ShadowOutlineWidth", shadowOutlineWidth);
}

// Example: a triangle boxed by (0, 0) and (10, 20) with width 2 has its centre at (5, 10), so a
// corner at (0, 0) goes to (-2, -2) and one at (10, 20) to (12, 22). Both halves of a glyph's
// rectangle have the same box, so the corners they share move together.
void Text2DOutline::Enlarge(std::vector<rt::UIVertex>& triangles, float width)
{
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        rt::UIVertex* corner = &triangles[i];
        glm::vec2 low(corner[0].position), high = low, uvLow = corner[0].uv0, uvHigh = uvLow;
        for (int k = 1; k < 3; ++k) {
            low = glm::min(low, glm::vec2(corner[k].position));
            high = glm::max(high, glm::vec2(corner[k].position));
            uvLow = glm::min(uvLow, corner[k].uv0);
            uvHigh = glm::max(uvHigh, corner[k].uv0);
        }
        const glm::vec2 centre = (low + high) * 0.5f;
        // Texture per position along the two edges; the edge closer to horizontal counts as x.
        const glm::vec2 edge1 = glm::vec2(corner[1].position - corner[0].position);
        const glm::vec2 edge2 = glm::vec2(corner[2].position - corner[1].position);
        const glm::vec2 uvEdge1 = corner[1].uv0 - corner[0].uv0, uvEdge2 = corner[2].uv0 - corner[1].uv0;
        // Compares slopes without dividing, so vertical edges are fine: edges (10, 0) and (0, 20)
        // give 200 >= 0 and the first is x; in the reverse order 0 >= 200 fails and the second is
        // x.
        const bool firstIsX = std::abs(edge1.x) * std::abs(edge2.y) >= std::abs(edge2.x) * std::abs(edge1.y);
        const glm::vec2 alongX = firstIsX ? edge1 : edge2, alongY = firstIsX ? edge2 : edge1;
        const glm::vec2 uvAlongX = firstIsX ? uvEdge1 : uvEdge2, uvAlongY = firstIsX ? uvEdge2 : uvEdge1;
        // The zero check leaves a degenerate edge without a texture shift instead of dividing by
        // zero.
        const glm::vec2 uvPerX = alongX.x != 0.0f ? uvAlongX / alongX.x : glm::vec2(0.0f);
        const glm::vec2 uvPerY = alongY.y != 0.0f ? uvAlongY / alongY.y : glm::vec2(0.0f);
        for (int k = 0; k < 3; ++k) {
            rt::UIVertex& v = corner[k];
            const float dx = v.position.x > centre.x ? width : -width;
            const float dy = v.position.y > centre.y ? width : -width;
            v.position += glm::vec3(dx, dy, 0.0f);
            // Continues the texture at its old scale: if 10 units span 0.1 of the atlas, dx = -2
            // shifts the coordinate by -0.02, so the glyph keeps its size inside the larger
            // triangle.
            v.uv0 += uvPerX * dx + uvPerY * dy;
            v.uv1 = glm::vec4(uvLow, 0.0f, 0.0f);
            v.uv2 = glm::vec4(uvHigh, 0.0f, 0.0f);
        }
    }
}

void Text2DOutline::ModifyMesh(std::vector<rt::UIVertex>& triangles)
{
    if (!IsActiveAndEnabled() || triangles.empty()) return;
    std::vector<rt::UIVertex> shadow;
    if (bUseShadow) {
        // Copied before the text is enlarged, so the shadow grows from the original size by its
        // own width only.
        shadow = triangles;
        Enlarge(shadow, shadowOutlineWidth);
        const glm::u8vec4 key = ToColor32(shadowGradient.colorKeys.empty() ? glm::vec4(1.0f) : shadowGradient.colorKeys[0].color);
        for (rt::UIVertex& v : shadow) {
            v.position += glm::vec3(shadowOutlineOffset, 0.0f);
            // Without bShadowAlphaStand the two alphas multiply: 128 * 128 / 255 gives 64.
            const std::uint8_t alpha = bShadowAlphaStand ? key.a : static_cast<std::uint8_t>(v.color.a * key.a / 255);
            v.color = glm::u8vec4(key.r, key.g, key.b, alpha);
            v.uv3.x = -1.0f;
        }
        // Overwrites the colours set above, alpha included.
        if (bUseShadowGradient) ColorByGradient(shadow, shadowGradient);
    }
    Enlarge(triangles, outlineWidth);
    if (bUseTextGradient) ColorByGradient(triangles, textGradient);
    // Shadow triangles come first so that the text is drawn over them; without a shadow the vector
    // is empty and only the text remains.
    shadow.insert(shadow.end(), triangles.begin(), triangles.end());
    triangles = std::move(shadow);
}

void Text2DOutline::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    bUseTextGradient = properties.value("bUseTextGradient", bUseTextGradient);
    if (auto it = properties.find("textGradient"); it != properties.end()) textGradient = rt::Gradient::FromJson(*it);
    if (auto it = properties.find("outlineColor"); it != properties.end()) outlineColor = rt::ReadColor(*it);
    outlineWidth = properties.value("outlineWidth", outlineWidth);
    bUseShadow = properties.value("bUseShadow", bUseShadow);
    bShadowAlphaStand = properties.value("bShadowAlphaStand", bShadowAlphaStand);
    bUseShadowGradient = properties.value("bUseShadowGradient", bUseShadowGradient);
    if (auto it = properties.find("shadowGradient"); it != properties.end()) shadowGradient = rt::Gradient::FromJson(*it);
    if (auto it = properties.find("shadowOutlineColor"); it != properties.end()) shadowOutlineColor = rt::ReadColor(*it);
    if (auto it = properties.find("shadowOutlineOffset"); it != properties.end()) {
        const auto xy = it->get<std::array<float, 2>>();
        shadowOutlineOffset = {xy[0], xy[1]};
    }
    shadowOutlineWidth = properties.value("shadowOutlineWidth", shadowOutlineWidth);
}

}  // namespace arhunt
