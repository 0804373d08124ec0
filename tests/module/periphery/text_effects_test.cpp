/*
 * Tests two text mesh effects, first on hand-made vertices and then on drawn pixels. The vertex
 * tests pass a mesh to ModifyMesh and compare colours, positions and texture coordinates. The
 * drawing tests put the same components on a canvas text, capture a picture and measure where the
 * coloured pixels lie. MakeText builds the text element for both kinds, and the drawing tests are
 * skipped where no headless OpenGL ES context opens.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "module/periphery/gradient_text.h"
#include "module/periphery/text_2d_outline.h"
#include "runtime/assets/texture.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/draw/renderer.h"
#include "runtime/ui/canvas.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/text.h"
#include "support/boot_fixture.h"

namespace {

using arhunt::GradientText;
using arhunt::Text2DOutline;

// One glyph quad from (0, 10) to (10, 30) as two triangles, the texture from (0.1, 0.2) to (0.2, 0.4).
std::vector<rt::UIVertex> Quad()
{
    // One unit of position is 0.01 of texture in both directions: the corner (10, 30) gets 0.1 +
    // 0.1 = 0.2 and 0.2 + 0.2 = 0.4. The outline test relies on this rate.
    auto at = [](float x, float y) {
        rt::UIVertex v;
        v.position = {x, y, 0.0f};
        v.uv0 = {0.1f + x / 100.0f, 0.2f + (y - 10.0f) / 100.0f};
        v.color = {200, 200, 200, 200};
        return v;
    };
    // Six separate vertices without an index list, so the corners (0, 10) and (10, 30) on the
    // shared diagonal appear twice.
    return {at(0, 10), at(10, 10), at(10, 30), at(10, 30), at(0, 30), at(0, 10)};
}

class TextEffectsTest : public BootFixture {
protected:
    // A canvas with one text element over the whole screen.
    rt::Text* MakeText(const char* canvasName = "Canvas")
    {
        rt::SceneObject* canvas = app.CreateObject(canvasName);
        canvas->AddComponent<rt::Canvas>();
        rt::SceneObject* node = app.CreateObject("Label", canvas);
        auto* rect = node->AddComponent<rt::RectTransform>();
        // Opposite anchors with a zero size delta make the element follow the canvas size,
        // whatever the screen is set to.
        rect->anchorMin = glm::vec2(0.0f);
        rect->anchorMax = glm::vec2(1.0f);
        rect->sizeDelta = glm::vec2(0.0f);
        auto* text = node->AddComponent<rt::Text>();
        text->text = "HI";
        text->fontSize = 40;
        text->alignment = rt::TextAnchor::MiddleCenter;
        return text;
    }
    bool Logged(const std::string& line)
    {
        const auto lines = PlatformLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(TextEffectsTest, GradientTextColoursVerticesFromBottomToTop)
{
    auto* gradient = MakeText()->sceneObject().AddComponent<GradientText>();
    gradient->topColor = {255, 0, 0, 255};
    gradient->bottomColor = {0, 0, 255, 100};
    auto mesh = Quad();
    gradient->ModifyMesh(mesh);
    for (const auto& v : mesh) {
        // The quad has only the heights 10 and 30, the two ends of the gradient, so each vertex
        // must have exactly one of the end colours.
        const glm::u8vec4 expected = v.position.y == 30.0f ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 100);
        EXPECT_EQ(v.color, expected) << v.position.y;
    }
    // Halfway: truncated, not rounded.
    std::vector<rt::UIVertex> three(3);
    // The heights are now 0, 10 and 20, so the middle vertex lies at 0.5. Red and blue become
    // 127.5 and alpha 100 + 77.5 = 177.5, cut to 127 and 177.
    three[1].position.y = 10.0f;
    three[2].position.y = 20.0f;
    gradient->ModifyMesh(three);
    EXPECT_EQ(three[1].color, glm::u8vec4(127, 0, 127, 177));

    gradient->SetEnabled(false);
    auto untouched = Quad();
    gradient->ModifyMesh(untouched);
    // All four channels are still 200, as Quad set them: a disabled effect leaves the mesh alone.
    EXPECT_EQ(untouched[0].color, glm::u8vec4(200));
}

TEST_F(TextEffectsTest, OutlineEnlargesEachTriangleAndTheShadowGoesFirst)
{
    auto* outline = MakeText()->sceneObject().AddComponent<Text2DOutline>();
    outline->outlineWidth = 2.0f;
    outline->bUseShadow = true;
    outline->shadowOutlineWidth = 1.0f;
    outline->shadowOutlineOffset = {3.0f, -3.0f};
    // With a single key the shadow gradient has one colour everywhere, black at half alpha, so the
    // expected colour does not depend on the vertex.
    outline->shadowGradient.colorKeys = {{{0.0f, 0.0f, 0.0f, 0.5f}, 0.0f}};
    auto mesh = Quad();
    outline->ModifyMesh(mesh);
    // Six vertices in, twelve out: 0 to 5 are the shadow copy and 6 to 11 the text. Triangles are
    // drawn in order, so the shadow has to come first to lie underneath.
    ASSERT_EQ(mesh.size(), 12u);
    const auto quad = Quad();
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const rt::UIVertex& v = mesh[i];
        // Both halves keep the order of the source, so output vertex 8 is compared with source
        // vertex 2.
        const rt::UIVertex& before = quad[i % 6];
        const bool shadow = i < 6;
        const float width = shadow ? 1.0f : 2.0f;
        // Each corner moves outward from the quad's middle by the width on both axes. The text
        // corner (10, 30) goes to (12, 32); its shadow goes to (11, 31) and, with the offset, to
        // (14, 28).
        const glm::vec2 away(before.position.x > 5 ? width : -width, before.position.y > 20 ? width : -width);
        const glm::vec2 offset = shadow ? glm::vec2(3.0f, -3.0f) : glm::vec2(0.0f);
        EXPECT_EQ(glm::vec2(v.position), glm::vec2(before.position) + away + offset);
        // The texture coordinates grow at the same rate as the positions, or the glyph would be
        // stretched: a width of 2 adds 0.02, so (0.2, 0.4) becomes (0.22, 0.42).
        EXPECT_LT(glm::length(v.uv0 - (before.uv0 + away / 100.0f)), 1e-5f);
        // uv1 and uv2 hold the glyph's texture corners from before the enlarging, the same on all
        // vertices.
        EXPECT_LT(glm::length(glm::vec2(v.uv1) - glm::vec2(0.1f, 0.2f)), 1e-5f);
        EXPECT_LT(glm::length(glm::vec2(v.uv2) - glm::vec2(0.2f, 0.4f)), 1e-5f);
        // uv3.x tells the two halves apart: -1 for the shadow, 0 for the text.
        EXPECT_EQ(v.uv3.x, shadow ? -1.0f : 0.0f);
        // The key's alpha 0.5 counts as 128 and is scaled by the vertex's own alpha: 200 * 128 /
        // 255 is 100 in whole numbers.
        EXPECT_EQ(v.color, shadow ? glm::u8vec4(0, 0, 0, 200 * 128 / 255) : glm::u8vec4(200));
    }
}

TEST_F(TextEffectsTest, MissingGraphicOrMaterialIsLoggedAndTheCanvasGetsItsChannels)
{
    // This object has no text or other graphic, and adding the component is already enough to log
    // it.
    app.CreateObject("Bare")->AddComponent<Text2DOutline>();
    EXPECT_TRUE(Logged("No Graphic Component !"));

    rt::Text* text = MakeText();
    auto* outline = text->sceneObject().AddComponent<Text2DOutline>();
    ASSERT_NE(text->material, nullptr);
    EXPECT_EQ(text->material->shader, "TextEffect/Text2DOutline");
    // The outline data travels in uv1 to uv3, so the canvas must have these three channels
    // switched on.
    EXPECT_EQ(text->canvas()->additionalShaderChannels, rt::kTexCoord1 | rt::kTexCoord2 | rt::kTexCoord3);
    outline->outlineColor = {0, 1, 0, 1};
    // OnValidate carries the component's fields over to the material.
    outline->OnValidate();
    EXPECT_EQ(text->material->GetColor("_OutlineColor"), glm::vec4(0, 1, 0, 1));
    // Checked before the material is taken away, so the line found afterwards can only come from
    // the missing material.
    EXPECT_FALSE(Logged("No Material !"));
    text->material = nullptr;
    outline->OnValidate();
    EXPECT_TRUE(Logged("No Material !"));
    outline->Reset();
    EXPECT_NE(text->material, nullptr);

    // An environment canvas keeps its channels off and is warned about.
    rt::Text* preview = MakeText("Canvas (Environment)");
    auto* previewOutline = preview->sceneObject().AddComponent<Text2DOutline>();
    // Cleared by hand first, so the check below shows that OnValidate does not switch the channels
    // on again.
    preview->canvas()->additionalShaderChannels = 0;
    previewOutline->OnValidate();
    EXPECT_EQ(preview->canvas()->additionalShaderChannels, 0u);
    EXPECT_TRUE(Logged(Text2DOutline::kChannelsWarning));
}

// The columns and rows where the drawn picture differs from the plain background.
struct Drawn {
    // Starts as an empty range, with left beyond right and top beyond bottom, which the first
    // matching pixel closes. If none matches, the differences stay negative and the size checks in
    // the tests fail.
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

// Adds a real renderer on a headless context and a small fixed screen, so that pixel distances are
// the same in each run.
class TextEffectsDrawingTest : public TextEffectsTest {
protected:
    void SetUp() override
    {
        std::string error;
        auto context = rt::EglHeadlessContext::Open(error);
        // Skipping inside SetUp also keeps the test body from running, so no test draws without a
        // context.
        if (!context) GTEST_SKIP() << "no headless OpenGL ES 3: " << error;
        ASSERT_TRUE(app.Service<rt::Renderer>().Use(std::move(context)));
        app.screen().width = 160;
        app.screen().height = 80;
    }
    std::shared_ptr<rt::Texture> Capture() { return app.Service<rt::Renderer>().Capture(); }
    static glm::ivec4 Pixel(const rt::Texture& picture, int x, int y)
    {
        // Four bytes per pixel, row after row: in a picture 160 wide, pixel (3, 2) starts at byte
        // (2 * 160 + 3) * 4 = 1292.
        const auto* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Finds the smallest box around the pixels that pass the test; all four edges are inclusive.
    template <class Test>
    static Drawn Where(const rt::Texture& picture, Test test)
    {
        Drawn drawn;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                if (!test(Pixel(picture, x, y))) continue;
                drawn.left = std::min(drawn.left, x);
                drawn.right = std::max(drawn.right, x);
                drawn.top = std::min(drawn.top, y);
                drawn.bottom = std::max(drawn.bottom, y);
            }
        return drawn;
    }
};

TEST_F(TextEffectsDrawingTest, AGradientTextIsTopColouredAtTheTopAndBottomColouredAtTheBottom)
{
    auto* gradient = MakeText()->sceneObject().AddComponent<GradientText>();
    gradient->topColor = {255, 0, 0, 255};
    gradient->bottomColor = {0, 0, 255, 255};
    const auto picture = Capture();
    ASSERT_NE(picture, nullptr);
    // Strong red or strong blue counts as ink. Around the middle of the gradient both are near 127
    // and fail, which does no harm because only the outermost rows set the extent.
    auto ink = [](glm::ivec4 p) { return std::max(p.r, p.b) > 150; };
    const Drawn drawn = Where(*picture, ink);
    ASSERT_GT(drawn.bottom - drawn.top, 20);
    // Adds up the inked pixels of one row. The sums are only compared with each other, so the
    // number of pixels in the row does not matter.
    auto rowColour = [&](int y) {
        glm::ivec4 sum(0);
        for (int x = 0; x < picture->width; ++x)
            if (ink(Pixel(*picture, x, y))) sum += Pixel(*picture, x, y);
        return sum;
    };
    // One row inside each edge, as the outermost rows may be only partly covered by the letters.
    const glm::ivec4 top = rowColour(drawn.top + 1), bottom = rowColour(drawn.bottom - 1);
    // The row lies slightly below the very top, so a little blue is already mixed in; a ratio is
    // checked instead of pure red.
    EXPECT_GT(top.r, 4 * top.b);
    EXPECT_GT(bottom.b, 4 * bottom.r);
}

TEST_F(TextEffectsDrawingTest, AnOutlineWidensTheTextByItsWidthInTheOutlineColour)
{
    rt::Text* text = MakeText();
    auto white = [](glm::ivec4 p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    // Captured before the outline is added, as the measure for both the ring and the letters.
    const auto plain = Capture();
    ASSERT_NE(plain, nullptr);
    const Drawn letters = Where(*plain, white);
    ASSERT_GT(letters.right - letters.left, 10);

    auto* outline = text->sceneObject().AddComponent<Text2DOutline>();
    outline->outlineColor = {0, 1, 0, 1};
    outline->outlineWidth = 4.0f;
    // The colour and width were changed after the component was added, so they are passed on
    // before the next capture.
    outline->OnValidate();
    const auto outlined = Capture();
    // White letters are strong in green too, so red and blue must be low for a pixel to count as
    // ring.
    const Drawn ring = Where(*outlined, [](glm::ivec4 p) { return p.g > 150 && p.r < 100 && p.b < 100; });
    // The differences are ordered so that growth outward is positive on all four sides. Each
    // should be the outline width of 4 pixels, with some room for soft edges.
    EXPECT_NEAR(letters.left - ring.left, 4, 1.5);
    EXPECT_NEAR(ring.right - letters.right, 4, 1.5);
    EXPECT_NEAR(letters.top - ring.top, 4, 1.5);
    EXPECT_NEAR(ring.bottom - letters.bottom, 4, 1.5);
    // The letters themselves keep their colour inside the ring.
    const Drawn inside = Where(*outlined, white);
    EXPECT_NEAR(inside.left, letters.left, 1);
    EXPECT_NEAR(inside.right, letters.right, 1);
}

}  // namespace
