/*
 * Turns coloured runs into positioned glyph boxes. LayoutText decodes the runs into one list of
 * items, splits it into paragraphs at line feeds, lets BreakParagraph wrap them into lines by
 * glyph advance, then places the lines from the top down with y pointing up. The lines hold index
 * ranges into the item list, so the list must not change once breaking starts. Glyph images and
 * metrics come from the atlas, whose BeginFrame belongs before the layout.
 */
#include "runtime/draw/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "runtime/draw/text/glyph_atlas.h"

namespace rt {
namespace {

struct Item {
    char32_t codepoint;
    glm::vec4 color;
    AtlasGlyph glyph;  // a copy: a glyph that found no room in the atlas is not kept there
};

struct Line {
    std::size_t first = 0, last = 0;  // items [first, last)
    float width = 0.0f;               // without trailing spaces
};

bool IsWide(char32_t c)
{
    // Blocks of East Asian characters: radicals, kana and ideographs, Hangul syllables,
    // compatibility ideographs and forms, half and full width forms, and the supplementary
    // ideographs. Text in them may break without a space.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that may not begin a line.
bool IsClosing(char32_t c)
{
    constexpr std::u32string_view closing = U"，。、！？；：）」』》〉】…,.!?;:)]}%";
    return closing.find(c) != std::u32string_view::npos;
}

// 0x3000 is the ideographic space.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Whether a line may break between items a and b.
bool MayBreakBetween(char32_t a, char32_t b)
{
    // Tested first, so closing punctuation stays with the character before it even between two
    // wide characters. Spaces also stay at the end of the line they follow.
    if (IsClosing(b) || IsSpace(b)) return false;
    return IsSpace(a) || IsWide(a) || IsWide(b);
}

float TrimmedWidth(const std::vector<Item>& items, std::size_t first, std::size_t last)
{
    while (last > first && IsSpace(items[last - 1].codepoint)) --last;
    // Trailing spaces are left out so that they do not shift centred or right-aligned lines.
    float width = 0.0f;
    for (std::size_t i = first; i < last; ++i) width += items[i].glyph.advance;
    return width;
}

// Greedy lines of one paragraph, items [first, last).
void BreakParagraph(const std::vector<Item>& items, std::size_t first, std::size_t last, float maxWidth,
                    std::vector<Line>& lines)
{
    // With advances of 10 and a width of 35, "ab cd" overflows at "c" (30 + 10); the break noted
    // before "c" cuts there, giving a first line of three items and width 20, then "cd".
    std::size_t start = first;
    while (true) {
        float pen = 0.0f;
        std::size_t end = start;
        std::size_t lastBreak = start;  // a break before this item is allowed (start: none yet)
        for (; end < last; ++end) {
            const float advance = items[end].glyph.advance;
            // Noted before the overflow test, so a break directly before the overflowing item
            // counts.
            if (end > start && MayBreakBetween(items[end - 1].codepoint, items[end].codepoint)) lastBreak = end;
            // `end > start` lets a line take at least one item however narrow the rectangle is;
            // otherwise the loop would not advance. Spaces may hang over the edge.
            if (end > start && pen + advance > maxWidth && !IsSpace(items[end].codepoint)) break;
            pen += advance;
        }
        if (end == last) {
            lines.push_back({start, last, TrimmedWidth(items, start, last)});
            return;
        }
        // Break at the last opportunity; a word longer than the line is cut where it overflows.
        const std::size_t cut = lastBreak > start ? lastBreak : end;
        lines.push_back({start, cut, TrimmedWidth(items, start, cut)});
        start = cut;
        while (start < last && IsSpace(items[start].codepoint)) ++start;
        if (start == last) return;
    }
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell how many bytes follow; -1 marks a byte that cannot
        // begin a sequence.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // Keeps the lead's payload bits, and each following byte adds six: E4 B8 AD gives 0x4,
        // then 0x138, then 0x4E2D.
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        // A sequence cut off by the end of the text counts as malformed, and its missing bytes are
        // not read.
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::vector<PlacedGlyph> LayoutText(std::span<const TextRun> runs, int fontSize, TextAnchor alignment,
                                    const Rect& rect, GlyphAtlas& atlas)
{
    std::vector<PlacedGlyph> placed;
    if (fontSize <= 0) return placed;
    std::vector<Item> items;
    // Runs are joined before breaking, so a change of colour inside a word does not allow a break
    // there. Line feeds carry an empty glyph and only separate paragraphs.
    for (const TextRun& run : runs)
        for (char32_t c : DecodeUtf8(run.text))
            if (c != U'\r') items.push_back({c, run.color, c == U'\n' ? AtlasGlyph{} : atlas.Get(c, fontSize)});

    std::vector<Line> lines;
    const float maxWidth = std::max(rect.size().x, 0.0f);
    std::size_t paragraph = 0;
    // Runs one step past the last item to close the final paragraph, so "a\n" gives two lines and
    // empty text gives one.
    for (std::size_t i = 0; i <= items.size(); ++i) {
        if (i < items.size() && items[i].codepoint != U'\n') continue;
        if (i == paragraph) lines.push_back({i, i, 0.0f});
        else BreakParagraph(items, paragraph, i, maxWidth, lines);
        paragraph = i + 1;
    }

    const LineMetrics metrics = atlas.Line(fontSize);
    // The anchor counts along rows of three: 5 gives column 2 and row 1, right and middle.
    const auto anchor = static_cast<int>(alignment);
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const float blockHeight = metrics.lineHeight * static_cast<float>(lines.size());
    // The top edge of the block. A block taller than the rectangle runs out below when upper,
    // above when lower, and at both ends when middle.
    const float top = row == 0 ? rect.max.y
                    : row == 1 ? rect.center().y + blockHeight * 0.5f
                               : rect.min.y + blockHeight;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const float baseline = top - metrics.ascender - metrics.lineHeight * static_cast<float>(n);
        float pen = column == 0 ? rect.min.x
                  : column == 1 ? rect.center().x - line.width * 0.5f
                                : rect.max.x - line.width;
        for (std::size_t i = line.first; i < line.last; ++i) {
            const Item& item = items[i];
            const AtlasGlyph& glyph = item.glyph;
            if (glyph.inAtlas) {
                PlacedGlyph out;
                out.codepoint = item.codepoint;
                // The bitmap is put on whole pixels, while `pen` itself stays unrounded so that
                // rounding errors do not add up along the line. A top of 15 and a height of 20
                // reach 5 pixels below the baseline.
                out.box.min = {std::round(pen) + static_cast<float>(glyph.left),
                               std::round(baseline) + static_cast<float>(glyph.top - glyph.size.y)};
                out.box.max = out.box.min + glm::vec2(glyph.size);
                out.uvTopLeft = glyph.uvTopLeft;
                out.uvBottomRight = glyph.uvBottomRight;
                out.color = item.color;
                out.line = static_cast<int>(n);
                placed.push_back(out);
            }
            // Glyphs that are not drawn advance the pen too, which keeps the gaps of spaces.
            pen += glyph.advance;
        }
    }
    return placed;
}

}  // namespace rt
