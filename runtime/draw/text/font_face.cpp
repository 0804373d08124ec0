/*
 * Opens a font face through FreeType and turns single characters into coverage bitmaps and metrics
 * in pixels. Open gives each face a FreeType library of its own, which has to outlive it. Line and
 * Render go through SetSize first, because FreeType keeps one current size on the face and both
 * results depend on it. FreeType's metrics come in 64ths of a pixel, hence the divisions by 64.
 */
#include "runtime/draw/text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace rt {

struct FontFace::Library {
    FT_Library handle = nullptr;
    ~Library() { FT_Done_FreeType(handle); }
};

std::unique_ptr<FontFace> FontFace::Open(const std::filesystem::path& file, int faceIndex, std::string& error)
{
    auto library = std::make_shared<Library>();
    if (FT_Init_FreeType(&library->handle) != 0) {
        error = "FreeType does not start";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library->handle, file.c_str(), faceIndex, &face) != 0) {
        error = "cannot read face " + std::to_string(faceIndex) + " of " + file.string();
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(std::move(library), face));
}

// The body runs before the members are destroyed, so the face is closed while `library` still
// holds its FreeType library.
FontFace::~FontFace() { FT_Done_Face(static_cast<FT_Face>(face)); }

void FontFace::SetSize(int pixelSize)
{
    if (pixelSize == currentSize) return;
    FT_Set_Pixel_Sizes(static_cast<FT_Face>(face), 0, static_cast<FT_UInt>(pixelSize));
    currentSize = pixelSize;
}

LineMetrics FontFace::Line(int pixelSize)
{
    SetSize(pixelSize);
    // FreeType's descender is negative below the baseline, so it is negated: -320 becomes 5
    // pixels.
    const FT_Size_Metrics& metrics = static_cast<FT_Face>(face)->size->metrics;
    return {static_cast<float>(metrics.ascender) / 64.0f, static_cast<float>(-metrics.descender) / 64.0f,
            static_cast<float>(metrics.height) / 64.0f};
}

RasterGlyph FontFace::Render(char32_t codepoint, int pixelSize)
{
    SetSize(pixelSize);
    auto* ftFace = static_cast<FT_Face>(face);
    RasterGlyph glyph;
    const FT_UInt index = FT_Get_Char_Index(ftFace, codepoint);
    // A failed load gives an empty glyph with no advance.
    if (FT_Load_Glyph(ftFace, index, FT_LOAD_RENDER) != 0) return glyph;
    const FT_GlyphSlot slot = ftFace->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
    // Rows are copied singly because FreeType's row stride (`pitch`) can differ from the width;
    // `coverage` has no gaps.
    for (int y = 0; y < glyph.height; ++y)
        std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width),
                    bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, static_cast<std::size_t>(glyph.width));
    return glyph;
}

}  // namespace rt
