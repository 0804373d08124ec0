// A font face read by FreeType: line metrics and rasterised glyphs (8-bit coverage) at a
// pixel size. The UI's face is Noto Sans CJK, Traditional Chinese (face 3 of Debian's
// NotoSansCJK-Regular.ttc).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rt {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
inline constexpr int kDefaultFontFace = 3;

struct LineMetrics {
    float ascender = 0.0f;    // above the baseline, pixels
    float descender = 0.0f;   // below it, pixels (positive)
    float lineHeight = 0.0f;  // baseline to baseline
};

struct RasterGlyph {
    int width = 0, height = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    float advance = 0.0f;
    std::vector<std::uint8_t> coverage;  // width * height, rows from the top
};

class FontFace {
public:
    // Null with `error` saying why when the file or face cannot be read.
    static std::unique_ptr<FontFace> Open(const std::filesystem::path& file, int faceIndex, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    LineMetrics Line(int pixelSize);
    // The glyph of `codepoint` (the face's missing-glyph box if it has none).
    RasterGlyph Render(char32_t codepoint, int pixelSize);

private:
    struct Library;
    FontFace(std::shared_ptr<Library> library, void* face) : library(std::move(library)), face(face) {}
    void SetSize(int pixelSize);

    std::shared_ptr<Library> library;
    void* face;
    int currentSize = 0;
};

}  // namespace rt
