/*
 * Packs glyph bitmaps left to right on shelves, starting a new shelf below when a row is used up.
 * Get looks in the cache first and rasterises through FontFace only on a miss. Running out of
 * height sets `full`, and the wipe waits for BeginFrame, so texture coordinates already handed out
 * stay good for the rest of the frame. Writes widen a range of dirty rows that TakeDirtyRows hands
 * over and resets.
 */
#include "runtime/draw/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/platform_log.h"

namespace rt {
namespace {

constexpr int kPadding = 1;  // empty pixels between glyphs, so filtering never bleeds

}  // namespace

GlyphAtlas::GlyphAtlas(FontFace& face, int side) : face(face), edge(side)
{
    coverage.assign(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge), 0);
}

void GlyphAtlas::Clear()
{
    std::fill(coverage.begin(), coverage.end(), std::uint8_t{0});
    glyphs.clear();
    shelfX = shelfY = shelfHeight = 0;
    // The wipe changed the whole picture, so every row is dirty. Line metrics are kept, as they do
    // not depend on the packing.
    dirtyFirst = 0;
    dirtyLast = edge;
    full = false;
}

void GlyphAtlas::BeginFrame()
{
    if (!full) return;
    PlatformLog::Write("text atlas full: glyphs are rasterised again");
    Clear();
}

LineMetrics GlyphAtlas::Line(int pixelSize)
{
    if (auto it = lines.find(pixelSize); it != lines.end()) return it->second;
    return lines.emplace(pixelSize, face.Line(pixelSize)).first->second;
}

// The reference lasts until Clear, or for a glyph without room until the next such glyph
// overwrites `unplaced`; copy it to keep it longer.
const AtlasGlyph& GlyphAtlas::Get(char32_t codepoint, int pixelSize)
{
    const auto key = std::make_pair(codepoint, pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;

    const RasterGlyph raster = face.Render(codepoint, pixelSize);
    AtlasGlyph glyph;
    glyph.size = {raster.width, raster.height};
    glyph.left = raster.left;
    glyph.top = raster.top;
    glyph.advance = raster.advance;
    // Empty glyphs and ones wider than the atlas are cached with `inAtlas` false and do not set
    // `full`.
    if (raster.width > 0 && raster.height > 0 && raster.width + kPadding <= edge) {
        // With an edge of 2048, a glyph 20 wide at shelfX 2030 needs 2051 and moves to the next
        // shelf.
        if (shelfX + raster.width + kPadding > edge) {
            shelfY += shelfHeight;
            shelfX = 0;
            shelfHeight = 0;
        }
        if (shelfY + raster.height + kPadding <= edge) {
            for (int y = 0; y < raster.height; ++y)
                std::memcpy(coverage.data() + static_cast<std::size_t>(shelfY + y) * static_cast<std::size_t>(edge) +
                                static_cast<std::size_t>(shelfX),
                            raster.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width),
                            static_cast<std::size_t>(raster.width));
            const float unit = 1.0f / static_cast<float>(edge);
            glyph.uvTopLeft = glm::vec2(shelfX, shelfY) * unit;
            glyph.uvBottomRight = glm::vec2(shelfX + raster.width, shelfY + raster.height) * unit;
            glyph.inAtlas = true;
            // Equal ends mean no dirty rows; taking the minimum with that 0 would mark rows from
            // the top for nothing.
            if (dirtyFirst == dirtyLast) {
                dirtyFirst = shelfY;
                dirtyLast = shelfY + raster.height;
            } else {
                dirtyFirst = std::min(dirtyFirst, shelfY);
                dirtyLast = std::max(dirtyLast, shelfY + raster.height);
            }
            shelfX += raster.width + kPadding;
            shelfHeight = std::max(shelfHeight, raster.height + kPadding);
        } else {
            full = true;
            // Not kept: once the atlas starts over the glyph is placed like any other.
            unplaced = glyph;
            return unplaced;
        }
    }
    return glyphs.emplace(key, glyph).first->second;
}

std::pair<int, int> GlyphAtlas::TakeDirtyRows()
{
    const std::pair<int, int> rows{dirtyFirst, dirtyLast};
    dirtyFirst = dirtyLast = 0;
    return rows;
}

}  // namespace rt
