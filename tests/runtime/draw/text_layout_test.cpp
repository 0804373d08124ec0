/*
 * These tests lay text out with a real font and check which glyphs land on which line, where the
 * block sits in its rectangle, and what decoding and a full atlas do to the result. The fixture
 * opens the font and builds an atlas from it; each test passes its text through a layout call and
 * compares the placed glyphs, using advances read from the same atlas as its ruler. The last test
 * goes through the renderer instead: it captures a frame and compares it pixel by pixel with the
 * glyph bitmap the font face renders directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing_fixture.h"
#include "runtime/draw/text/font_face.h"
#include "runtime/draw/text/glyph_atlas.h"
#include "runtime/draw/text/text_layout.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"

namespace {

using render_testing::DrawingTest;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        face = rt::FontFace::Open(rt::kDefaultFontFile, rt::kDefaultFontFace, error);
        ASSERT_NE(face, nullptr) << error;
        atlas = std::make_unique<rt::GlyphAtlas>(*face, 512);
    }

    std::vector<rt::PlacedGlyph> Layout(const std::string& text, rt::Rect rect,
                                        rt::TextAnchor alignment = rt::TextAnchor::UpperLeft, int size = 20)
    {
        const std::vector<rt::TextRun> runs{{text, glm::vec4(1.0f)}};
        return rt::LayoutText(runs, size, alignment, rect, *atlas);
    }

    // The text of each line, in order.
    std::vector<std::u32string> Lines(const std::vector<rt::PlacedGlyph>& glyphs)
    {
        std::vector<std::u32string> lines;
        for (const auto& glyph : glyphs) {
            if (glyph.line >= static_cast<int>(lines.size())) lines.resize(static_cast<std::size_t>(glyph.line) + 1);
            lines[static_cast<std::size_t>(glyph.line)] += glyph.codepoint;
        }
        return lines;
    }

    float Advance(char32_t c, int size = 20) { return atlas->Get(c, size).advance; }
    float Advance(std::u32string_view text)
    {
        float sum = 0.0f;
        for (char32_t c : text) sum += Advance(c);
        return sum;
    }

    // Declared before the atlas, so it is destroyed after the atlas that was built from it.
    std::unique_ptr<rt::FontFace> face;
    std::unique_ptr<rt::GlyphAtlas> atlas;
};

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtTheWidth)
{
    const float wide = Advance(U'一');
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::u32string> lines;
    };
    // Widths are given in glyph advances so the cases do not depend on the font's exact metrics;
    // the extra half keeps rounding away from the limit. With room for 3.5 characters, "一二三" would
    // fit, but the comma may not start a line, so 三 moves down with it and the first line keeps
    // two. The space at which "hello world" breaks appears in neither line.
    const Case cases[] = {
        {"newline", "一二\n三", 400, {U"一二", U"三"}},
        {"empty line kept", "一\n\n三", 400, {U"一", U"", U"三"}},
        {"between any two CJK characters", "一二三四五六", wide * 4.5f, {U"一二三四", U"五六"}},
        {"closing punctuation stays on its line", "一二三，四五", wide * 3.5f, {U"一二", U"三，四", U"五"}},
        {"words move whole", "hello world", Advance(U"hello wo"), {U"hello", U"world"}},
        {"a word longer than the line is cut", "abcdefgh", Advance(U'a') * 4.5f, {U"abcd", U"efgh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(Layout(c.text, {{0, 0}, {c.width, 200}})), c.lines);
    }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheRectangle)
{
    // Y grows upwards: the upper edge is y = 200, the lower edge y = 100, and the centre is (200,
    // 150).
    const rt::Rect rect{{100, 100}, {300, 200}};
    const float lineHeight = atlas->Line(20).lineHeight;
    // The union of all glyph boxes. It starts from the first box, so the list must not be empty.
    auto span = [](const std::vector<rt::PlacedGlyph>& glyphs) {
        rt::Rect box = glyphs.front().box;
        for (const auto& g : glyphs) box = {glm::min(box.min, g.box.min), glm::max(box.max, g.box.max)};
        return box;
    };
    const float width = Advance(U'口') * 2;

    const rt::Rect left = span(Layout("口口", rect, rt::TextAnchor::UpperLeft));
    EXPECT_NEAR(left.min.x, 100, 3);
    // The boxes enclose ink, not whole lines, so the ink may start somewhat below the upper edge.
    // The next check limits the other side: at most half a pixel above it.
    EXPECT_NEAR(left.max.y, 200, lineHeight * 0.4f);
    EXPECT_LT(left.max.y, 200.5f);

    const rt::Rect centre = span(Layout("口口", rect, rt::TextAnchor::MiddleCenter));
    EXPECT_NEAR(centre.center().x, 200, 3);
    EXPECT_NEAR(centre.center().y, 150, lineHeight * 0.3f);

    const rt::Rect right = span(Layout("口口", rect, rt::TextAnchor::LowerRight));
    EXPECT_NEAR(right.max.x, 300, 3);
    // Two advances include the blank space beside the glyphs, which the ink boxes leave out; hence
    // the wider tolerance.
    EXPECT_NEAR(right.max.x - right.min.x, width, 6);
    EXPECT_GT(right.min.y, 100 - 0.5f);
    EXPECT_NEAR(right.min.y, 100, lineHeight * 0.4f);
}

TEST_F(TextLayoutTest, RunsKeepTheirColoursAndMalformedBytesShowAsReplacements)
{
    const std::vector<rt::TextRun> runs{{"紅", {1, 0, 0, 1}}, {"白", {1, 1, 1, 1}}};
    const auto glyphs = rt::LayoutText(runs, 20, rt::TextAnchor::UpperLeft, {{0, 0}, {200, 50}}, *atlas);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(glyphs[1].color, glm::vec4(1, 1, 1, 1));
    EXPECT_LT(glyphs[0].box.max.x, glyphs[1].box.min.x + 1);

    EXPECT_EQ(rt::DecodeUtf8("a\xE7\xB4\x85"), U"a紅");
    // A sequence cut short yields one replacement for each of its bytes, not one for the whole.
    EXPECT_EQ(rt::DecodeUtf8("\xE7\xB4"), U"\uFFFD\uFFFD");
    // 0xFF cannot occur in UTF-8, and decoding resumes at the next byte. The literal is split
    // because "\xFFb" would read b as another hex digit.
    EXPECT_EQ(rt::DecodeUtf8("\xFF" "b"), U"\uFFFDb");
}

TEST_F(TextLayoutTest, AFullAtlasStartsOverAtTheNextFrame)
{
    rt::GlyphAtlas small(*face, 64);
    const auto glyphs = rt::LayoutText(std::vector<rt::TextRun>{{"一二三四五六七八九十", glm::vec4(1.0f)}}, 24,
                                       rt::TextAnchor::UpperLeft, {{0, 0}, {1000, 100}}, small);
    EXPECT_TRUE(small.ranFull());
    // Glyphs that find no room are left out of the layout, while those placed before the atlas
    // filled up are kept.
    EXPECT_LT(glyphs.size(), 10u);
    EXPECT_GT(glyphs.size(), 0u);
    small.BeginFrame();
    EXPECT_FALSE(small.ranFull());
    EXPECT_EQ(small.glyphCount(), 0u);
}

// The glyph's own coverage from FreeType appears in the frame exactly where the layout puts it.
TEST_F(DrawingTest, AGlyphIsDrawnWhereItsTextIsLaidOut)
{
    SetScreen(96, 80);
    rt::SceneObject* node = app->CreateObject("Label", MakeCanvas());
    auto* rect = node->AddComponent<rt::RectTransform>();
    // With anchors and pivot at the lower left corner, anchoredPosition is that corner itself, so
    // the rectangle spans (10, 10) to (86, 70).
    rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f);
    rect->anchoredPosition = {10, 10};
    rect->sizeDelta = {76, 60};
    auto* text = node->AddComponent<rt::Text>();
    text->text = "國";
    text->fontSize = 44;
    text->alignment = rt::TextAnchor::MiddleCenter;
    const auto frame = Capture();
    ASSERT_NE(frame, nullptr);

    std::string error;
    auto face = rt::FontFace::Open(rt::kDefaultFontFile, rt::kDefaultFontFace, error);
    ASSERT_NE(face, nullptr) << error;
    rt::GlyphAtlas atlas(*face, 256);
    // The expected place comes from the component's own runs and screen rectangle, but with a
    // separate atlas, so nothing is shared with the one used for drawing.
    const auto placed = rt::LayoutText(text->Runs(), 44, text->alignment, text->ScreenRect(), atlas);
    ASSERT_EQ(placed.size(), 1u);
    const rt::RasterGlyph glyph = face->Render(U'國', 44);
    // Layout measures y from the bottom, the frame counts rows from the top. In a frame 80 high, a
    // box whose upper edge is at y = 60 starts at row 20.
    const glm::ivec2 origin(placed[0].box.min.x, static_cast<float>(frame->height) - placed[0].box.max.y);
    ASSERT_EQ(glm::ivec2(placed[0].box.size()), glm::ivec2(glyph.width, glyph.height));

    // This corner lies outside the text's rectangle, so it shows the plain background.
    const glm::ivec4 background = render_testing::PixelAt(*frame, 0, 0);
    double difference = 0.0;
    int inked = 0, strayInk = 0;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x) {
            const int gx = x - origin.x, gy = y - origin.y;
            const bool inside = gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height;
            const int coverage = inside ? glyph.coverage[static_cast<std::size_t>(gy * glyph.width + gx)] : 0;
            // White blended over the background by coverage: with a background of 55, coverage 51
            // gives 55 + 200 * 51 / 255 = 95. Only the red channel is compared.
            const int expected = background.r + (255 - background.r) * coverage / 255;
            const int seen = render_testing::PixelAt(*frame, x, y).r;
            difference += std::abs(seen - expected);
            // Counts pixels of the reference bitmap, not of the frame, so that a blank bitmap
            // cannot match a blank frame and pass.
            if (inside && coverage > 128) ++inked;
            if (!inside && seen > background.r + 8) ++strayInk;
        }
    EXPECT_GT(inked, 150);
    EXPECT_EQ(strayInk, 0);
    // The mean runs over the whole frame, background included: for 96 by 80 pixels the differences
    // may add up to less than 11520.
    EXPECT_LT(difference / (frame->width * frame->height), 1.5);
}

}  // namespace
