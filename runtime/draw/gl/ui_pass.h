// The UI part of a frame, over the world: every shown graphic in draw order (canvas sort
// order, then depth first in sibling order; runtime/ui/ui_raycast.h): images with their
// sprite, tint and fill, and text from the glyph atlas, each run in its colour, after the text's
// mesh modifiers (and with its outline when its material asks for one). A graphic on a button
// that is not interactable is dimmed, as a disabled button looks.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/draw/gl/gl_program.h"
#include "runtime/draw/gl/sprite_batch.h"
#include "runtime/draw/text/text_layout.h"
#include "runtime/ui/ui_vertex.h"

namespace rt {

class Application;
class FontFace;
class GlyphAtlas;
class Image;
class Text;
class TextureCache;

class UiPass {
public:
    // Without a face, text is not drawn. Throws std::runtime_error if the GL refuses the program.
    explicit UiPass(FontFace* face);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Returns the number of draw calls.
    int Draw(Application& app, glm::ivec2 screen, TextureCache& textures);

private:
    void DrawImage(const Image& image, glm::vec4 color, TextureCache& textures);
    // `tint` multiplies every run's colour (a disabled button's dimming).
    // The text's mesh modifiers change its glyph triangles first; a text whose material is
    // "TextEffect/Text2DOutline" is drawn with its outline.
    void DrawText(const Text& text, glm::vec4 tint);
    static std::vector<UIVertex> TextMesh(const Text& text, const std::vector<PlacedGlyph>& placed);
    // Flushes the batch if what follows needs another texture.
    void Bind(GLuint texture, bool coverage);
    void Flush();

    GlProgram program;
    SpriteBatch batch;
    std::unique_ptr<GlyphAtlas> glyphs;
    GLuint white = 0;
    GLuint atlasTexture = 0;
    GLuint boundTexture = 0;
    bool boundCoverage = false;
    int draws = 0;
};

}  // namespace rt
