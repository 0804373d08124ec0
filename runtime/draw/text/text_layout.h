// Lays out a text element's coloured runs in its rectangle: lines break at "\n" and wrap at
// the rectangle's width (between any two CJK characters, at spaces between words, never
// before closing punctuation such as "，" or "。"); lines are aligned left, centred or right,
// and the block top, middle or bottom, as the element's TextAnchor says. Text may run out
// of the rectangle at the bottom (or top), as long texts do on screen.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/ui/rect.h"
#include "runtime/ui/rich_text.h"
#include "runtime/ui/text.h"

namespace rt {

class GlyphAtlas;

struct PlacedGlyph {
    char32_t codepoint = 0;
    Rect box;  // the glyph's bitmap on screen, pixels, origin bottom left
    glm::vec2 uvTopLeft{0.0f}, uvBottomRight{0.0f};
    glm::vec4 color{1.0f};
    int line = 0;
};

// Glyphs with nothing to draw (spaces, glyphs the atlas had no room for) are left out.
std::vector<PlacedGlyph> LayoutText(std::span<const TextRun> runs, int fontSize, TextAnchor alignment,
                                    const Rect& rect, GlyphAtlas& atlas);

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace rt
