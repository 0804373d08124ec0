// The glyphs of UI text, rasterised once per character and pixel size and packed in rows
// ("shelves") into one square 8-bit coverage picture that the UI pass keeps as a GL texture.
// When a glyph no longer fits, it is laid out but not drawn, and the atlas starts over at the
// next frame, so a long run that shows many different characters never grows it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/draw/text/font_face.h"

namespace rt {

struct AtlasGlyph {
    glm::ivec2 size{0};
    int left = 0, top = 0;  // bitmap offsets from the pen and baseline, pixels
    float advance = 0.0f;
    glm::vec2 uvTopLeft{0.0f}, uvBottomRight{0.0f};  // in the atlas, v from its top row
    bool inAtlas = false;  // false: no room (or an empty glyph such as a space): not drawn
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(FontFace& face, int side = 2048);

    const AtlasGlyph& Get(char32_t codepoint, int pixelSize);
    LineMetrics Line(int pixelSize);

    // Called before a frame's text is laid out: starts over if the atlas ran full.
    void BeginFrame();

    int side() const { return edge; }
    const std::vector<std::uint8_t>& pixels() const { return coverage; }
    // The rows written since the last call, [first, last); empty when none.
    std::pair<int, int> TakeDirtyRows();
    std::size_t glyphCount() const { return glyphs.size(); }
    bool ranFull() const { return full; }

private:
    void Clear();

    FontFace& face;
    int edge;
    std::vector<std::uint8_t> coverage;
    std::map<std::pair<char32_t, int>, AtlasGlyph> glyphs;
    std::map<int, LineMetrics> lines;
    AtlasGlyph unplaced;  // the last glyph that found no room
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    int dirtyFirst = 0, dirtyLast = 0;
    bool full = false;
};

}  // namespace rt
