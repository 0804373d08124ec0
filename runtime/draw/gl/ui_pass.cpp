/*
 * Draws the UI as batches of textured triangles. Draw sets the blending and the shader, then walks
 * the graphics back to front; each image or text adds its triangles to one shared batch.
 * Consecutive graphics with the same texture and mode share a draw call, and Bind flushes when
 * either changes. Radial fills and outlined text depend on uniforms that hold for a whole draw, so
 * they flush before and after themselves and then switch the uniform off again. New glyph pixels
 * are uploaded in Flush, just before the text that needs them.
 */
#include "runtime/draw/gl/ui_pass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "runtime/core/application.h"
#include "runtime/draw/gl/shader_sources.h"
#include "runtime/draw/gl/texture_cache.h"
#include "runtime/draw/text/glyph_atlas.h"
#include "runtime/draw/text/text_layout.h"
#include "runtime/render/material.h"
#include "runtime/ui/button.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"
#include "runtime/ui/ui_raycast.h"
#include "runtime/ui/ui_vertex.h"

namespace rt {
namespace {

// How a button that is not interactable tints its graphic.
constexpr glm::vec4 kDisabledTint{0.784f, 0.784f, 0.784f, 0.502f};

SpriteVertex Corner(glm::vec2 at, glm::vec2 uv, glm::vec4 color) { return {glm::vec4(at, 0.0f, 1.0f), uv, color}; }

// The rectangle a sprite of `size` takes inside `rect` keeping its aspect, centred.
Rect Fitted(const Rect& rect, glm::vec2 size)
{
    // A sprite without a size would divide by zero below, so it takes the whole rectangle.
    if (size.x <= 0.0f || size.y <= 0.0f) return rect;
    const glm::vec2 room = rect.size();
    // The tighter side decides: a 50x50 sprite in a 200x100 rectangle gets min(4, 2) = 2 and is
    // shown 100x100.
    const float scale = std::min(room.x / size.x, room.y / size.y);
    const glm::vec2 half = size * scale * 0.5f;
    return {rect.center() - half, rect.center() + half};
}

}  // namespace

UiPass::UiPass(FontFace* face) : program(shaders::kSpriteVertex, shaders::kUiFragment, "ui")
{
    // Images without a sprite sample this pixel; multiplying by white leaves the vertex colour as
    // it is, so they need no shader of their own.
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Without a face atlasTexture stays 0, which glDeleteTextures ignores in the destructor.
    if (!face) return;
    glyphs = std::make_unique<GlyphAtlas>(*face);
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs->side(), glyphs->side(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 glyphs->pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The whole atlas has just been uploaded, so the rows marked so far are taken here and not
    // sent again by the first text flush.
    glyphs->TakeDirtyRows();
}

UiPass::~UiPass()
{
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &atlasTexture);
}

int UiPass::Draw(Application& app, glm::ivec2 screen, TextureCache& textures)
{
    draws = 0;
    if (glyphs) glyphs->BeginFrame();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha stays right: 0.5 over an opaque pixel
    // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.Use();
    // Pixel coordinates start at the bottom left with y upwards.
    const glm::mat4 toClip = glm::ortho(0.0f, static_cast<float>(screen.x), 0.0f, static_cast<float>(screen.y));
    glUniformMatrix4fv(program.Uniform("uToClip"), 1, GL_FALSE, glm::value_ptr(toClip));
    glUniform1i(program.Uniform("uTexture"), 0);
    glUniform4f(program.Uniform("uRadial"), 0, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    boundTexture = 0;

    for (const Graphic* graphic : GraphicsInDrawOrder(app)) {
        glm::vec4 tint(1.0f);
        if (const auto* button = graphic->GetComponent<Button>(); button && (!button->interactable || !button->IsEnabled()))
            tint = kDisabledTint;
        if (graphic->color.a * tint.a <= 0.0f) continue;
        if (const auto* image = dynamic_cast<const Image*>(graphic)) DrawImage(*image, image->color * tint, textures);
        else if (const auto* text = dynamic_cast<const Text*>(graphic)) DrawText(*text, tint);
    }
    Flush();
    glDisable(GL_BLEND);
    return draws;
}

void UiPass::Bind(GLuint texture, bool coverage)
{
    if (texture == boundTexture && coverage == boundCoverage) return;
    // The waiting triangles belong to the old texture and mode, so they are drawn before the
    // fields change.
    Flush();
    boundTexture = texture;
    boundCoverage = coverage;
}

void UiPass::Flush()
{
    if (batch.empty()) return;
    if (boundCoverage && glyphs) {
        // Glyphs rasterised since the last upload go up before the batch that shows them.
        const auto [first, last] = glyphs->TakeDirtyRows();
        if (last > first) {
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Only the rows from first up to but not including last are sent. The atlas has one
            // byte per pixel, so row `first` starts at first * side.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, glyphs->side(), last - first, GL_RED, GL_UNSIGNED_BYTE,
                            glyphs->pixels().data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(glyphs->side()));
        }
    }
    // Bound again for every batch, because TextureCache::Get leaves a newly uploaded texture bound
    // to the same unit, as does the atlas upload above.
    glBindTexture(GL_TEXTURE_2D, boundTexture);
    glUniform1i(program.Uniform("uCoverage"), boundCoverage ? 1 : 0);
    batch.Flush();
    ++draws;
}

void UiPass::DrawImage(const Image& image, glm::vec4 color, TextureCache& textures)
{
    const bool filled = image.type == ImageType::Filled;
    if (filled && image.fillAmount() <= 0.0f) return;
    GLuint texture = white;
    Rect rect = image.ScreenRect();
    if (image.sprite && image.sprite->texture) {
        // A 0 from the cache keeps the white pixel, so a picture that cannot be uploaded shows as
        // a plain tinted rectangle.
        if (const GLuint uploaded = textures.Get(image.sprite->texture)) texture = uploaded;
        if (image.preserveAspect) rect = Fitted(rect, image.sprite->size);
    }
    if (rect.size().x <= 0.0f || rect.size().y <= 0.0f) return;
    Bind(texture, false);

    // Texture rows run from the top: v = 0 at the rectangle's top edge.
    glm::vec2 low = rect.min, high = rect.max;
    glm::vec2 uvLow(0.0f, 1.0f), uvHigh(1.0f, 0.0f);  // at `low` and `high`
    const float fill = filled ? image.fillAmount() : 1.0f;
    // A full circle hides nothing, so it goes the ordinary way and can share a batch.
    const bool radial = filled && image.fillMethod == FillMethod::Radial360 && fill < 1.0f;
    // Position and uv are cut by the same share, so the picture is cropped and not squeezed. With
    // x from 100 to 300 and fill 0.25, the quad ends at x = 150 and u = 0.25; a vertical fill of
    // 0.25 keeps the bottom quarter, v from 1 to 0.75.
    if (filled && image.fillMethod == FillMethod::Horizontal) {
        high.x = low.x + (high.x - low.x) * fill;
        uvHigh.x = fill;
    } else if (filled && image.fillMethod == FillMethod::Vertical) {
        high.y = low.y + (high.y - low.y) * fill;
        uvHigh.y = 1.0f - fill;
    }
    const SpriteVertex quad[4] = {
        Corner(low, uvLow, color),
        Corner({high.x, low.y}, {uvHigh.x, uvLow.y}, color),
        Corner(high, uvHigh, color),
        Corner({low.x, high.y}, {uvLow.x, uvHigh.y}, color),
    };
    if (radial) {
        // The first flush draws earlier quads while uRadial is still off; the second draws this
        // one before it is reset.
        Flush();
        const glm::vec2 centre = rect.center();
        glUniform4f(program.Uniform("uRadial"), centre.x, centre.y, fill, 1.0f);
        batch.AddQuad(quad);
        Flush();
        glUniform4f(program.Uniform("uRadial"), 0, 0, 0, 0);
        return;
    }
    batch.AddQuad(quad);
}

void UiPass::DrawText(const Text& text, glm::vec4 tint)
{
    if (!glyphs || text.text.empty()) return;
    const auto runs = text.Runs();
    // A scaled node (a window popping in) scales its text with it.
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * text.transform().lossyScale().y));
    // Font size 30 at scale 0.5 gives 15; at scale 0.01 it gives 0.3, which rounds to 0, and there
    // is nothing to draw.
    if (pixelSize <= 0) return;
    const auto placed = LayoutText(runs, pixelSize, text.alignment, text.ScreenRect(), *glyphs);
    if (placed.empty()) return;
    std::vector<UIVertex> mesh = TextMesh(text, placed);
    // Each modifier gets the triangles as the one before it left them, and may add or remove some.
    for (MeshModifier* modifier : text.sceneObject().GetComponents<MeshModifier>()) modifier->ModifyMesh(mesh);
    if (mesh.empty()) return;

    Bind(atlasTexture, true);
    const bool outline = text.material && text.material->shader == Material::kText2DOutlineShader;
    if (outline) {
        // Plain text already waiting uses the same atlas, so Bind may not have flushed it; it must
        // be drawn before uOutline is on.
        Flush();
        const Material& m = *text.material;
        glUniform1i(program.Uniform("uOutline"), 1);
        glUniform4fv(program.Uniform("uOutlineColor"), 1, glm::value_ptr(m.GetColor("_OutlineColor")));
        glUniform1f(program.Uniform("uOutlineWidth"), m.GetFloat("_OutlineWidth"));
        glUniform4fv(program.Uniform("uShadowOutlineColor"), 1, glm::value_ptr(m.GetColor("_ShadowOutlineColor")));
        glUniform1f(program.Uniform("uShadowOutlineWidth"), m.GetFloat("_ShadowOutlineWidth"));
        // One atlas pixel in texture coordinates, which turns the outline widths from pixels into
        // uv steps.
        glUniform1f(program.Uniform("uTexel"), 1.0f / static_cast<float>(glyphs->side()));
    }
    const Canvas* canvas = text.canvas();
    const unsigned channels = canvas ? canvas->additionalShaderChannels : 0u;
    // The tint is applied here, after the modifiers, so it also dims vertices they added. Extra
    // coordinates reach the shader only if the canvas enables their channel; otherwise they stay
    // zero, and the outline shader then finds an empty glyph rectangle.
    auto toSprite = [&](const UIVertex& v) {
        SpriteVertex out{glm::vec4(glm::vec2(v.position), 0.0f, 1.0f), v.uv0, glm::vec4(v.color) / 255.0f * tint};
        if (channels & kTexCoord1) out.uv1 = v.uv1;
        if (channels & kTexCoord2) out.uv2 = v.uv2;
        if (channels & kTexCoord3) out.uv3 = v.uv3;
        return out;
    };
    // Vertices that do not complete a triangle are left out: 7 vertices make two triangles.
    for (std::size_t i = 0; i + 2 < mesh.size(); i += 3)
        batch.AddTriangle(toSprite(mesh[i]), toSprite(mesh[i + 1]), toSprite(mesh[i + 2]));
    if (outline) {
        Flush();
        glUniform1i(program.Uniform("uOutline"), 0);
    }
}

std::vector<UIVertex> UiPass::TextMesh(const Text& text, const std::vector<PlacedGlyph>& placed)
{
    std::vector<UIVertex> mesh;
    mesh.reserve(placed.size() * 6);
    for (const PlacedGlyph& glyph : placed) {
        glm::vec4 color = glyph.color;
        // A run in its own colour still fades with the element (a window fading out).
        if (glyph.color != text.color) color.a *= text.color.a;
        // Clamped first, since a channel above 1 would not fit in a byte.
        const glm::u8vec4 bytes(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f));
        auto corner = [&](glm::vec2 at, glm::vec2 uv) {
            UIVertex v;
            v.position = glm::vec3(at, 0.0f);
            v.color = bytes;
            v.uv0 = uv;
            return v;
        };
        // Screen y runs up but atlas rows run down, so the bottom corners take v from
        // uvBottomRight.
        const UIVertex bottomLeft = corner(glyph.box.min, {glyph.uvTopLeft.x, glyph.uvBottomRight.y});
        const UIVertex bottomRight = corner({glyph.box.max.x, glyph.box.min.y}, glyph.uvBottomRight);
        const UIVertex topRight = corner(glyph.box.max, {glyph.uvBottomRight.x, glyph.uvTopLeft.y});
        const UIVertex topLeft = corner({glyph.box.min.x, glyph.box.max.y}, glyph.uvTopLeft);
        // The first two edges of each triangle run along the axes, as text effects expect.
        mesh.insert(mesh.end(), {bottomLeft, bottomRight, topRight, topRight, topLeft, bottomLeft});
    }
    return mesh;
}

}  // namespace rt
