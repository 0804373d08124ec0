/*
 * Checks how anchors, pivot, position, size and scale turn into screen rectangles. Coordinates
 * start at the bottom left with y pointing up, and the expected numbers rest on a 720 by 1280
 * screen unless a test sets another size. The table cases place a single top-level node, while the
 * other tests build small hierarchies in the fixture's application.
 */
#include <gtest/gtest.h>

#include "runtime/core/application.h"
#include "runtime/ui/rect_transform.h"

namespace {

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 expectedMin, expectedMax;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    rt::RectTransform* Node(const char* name, rt::SceneObject* parent = nullptr)
    {
        return app.CreateObject(name, parent)->AddComponent<rt::RectTransform>();
    }
    rt::Application app;
};

// Compares with a tolerance of a few float steps, since anchor and pivot products may round.
void ExpectRect(const rt::Rect& rect, glm::vec2 min, glm::vec2 max)
{
    EXPECT_FLOAT_EQ(rect.min.x, min.x);
    EXPECT_FLOAT_EQ(rect.min.y, min.y);
    EXPECT_FLOAT_EQ(rect.max.x, max.x);
    EXPECT_FLOAT_EQ(rect.max.y, max.y);
}

TEST_P(LayoutTest, TopLevelNodeIsPlacedOnThePortraitScreen)
{
    const LayoutCase& c = GetParam();
    rt::RectTransform* node = Node("node");
    node->anchorMin = c.anchorMin;
    node->anchorMax = c.anchorMax;
    node->pivot = c.pivot;
    node->anchoredPosition = c.anchoredPosition;
    node->sizeDelta = c.sizeDelta;
    ExpectRect(node->ScreenRect(), c.expectedMin, c.expectedMax);
}

// On each axis the size is the anchor span times the parent's size plus sizeDelta. For
// StretchedWithMargins the width is 720 - 20 = 700, which centred runs from 10 to 710. For
// TopLeftCorner the anchor (0, 1280) moved by (10, -10) puts the top left corner at (10, 1270),
// and a height of 50 reaches down to 1220.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    ::testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {310, 590}, {410, 690}},
        LayoutCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {710, 1260}},
        LayoutCase{"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 50}, {10, 1220}, {210, 1270}},
        LayoutCase{"TopBarStretchedAcross", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 1160}, {720, 1280}},
        LayoutCase{"PivotAtRightShiftsLeft", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 40}, {260, 640}, {360, 680}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, ScaleActsAboutThePivotOnTheNodeAndItsChildren)
{
    rt::RectTransform* parent = Node("parent");
    parent->sizeDelta = {200, 200};
    parent->transform().localScale = glm::vec3(2.0f);
    rt::RectTransform* child = Node("child", &parent->sceneObject());
    child->anchorMin = child->anchorMax = child->pivot = {1, 1};
    child->sizeDelta = {50, 50};

    // 200 units doubled are 400 around the centre (360, 640), giving 160 to 560 and 440 to 840.
    ExpectRect(parent->ScreenRect(), {160, 440}, {560, 840});
    // The child hangs on the parent's top right corner and inherits the scale, so its 50 units
    // cover 100 pixels.
    ExpectRect(child->ScreenRect(), {460, 740}, {560, 840});
}

TEST_F(LayoutTest, NodeWithoutLayoutFillsItsParentAndScreenSizeIsASetting)
{
    app.screen().width = 1080;
    app.screen().height = 1920;
    // This object gets no RectTransform, so the panel below it is laid out against the full
    // screen.
    rt::SceneObject* layer = app.CreateObject("Layer0");
    rt::RectTransform* panel = Node("panel", layer);
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 0.5f};
    panel->sizeDelta = {0, 0};

    ExpectRect(rt::RectTransform::ScreenRectOf(*layer), {0, 0}, {1080, 1920});
    ExpectRect(panel->ScreenRect(), {0, 0}, {1080, 960});
}

TEST_F(LayoutTest, WorldCornersRunFromBottomLeftClockwise)
{
    rt::RectTransform* node = Node("scan");
    node->anchoredPosition = {0, 200};
    node->sizeDelta = {400, 300};
    const auto corners = node->GetWorldCorners();
    // The order is bottom left, top left, top right, bottom right. The centre is (360, 640 + 200),
    // so y runs from 690 to 990.
    const glm::vec3 expected[4] = {{160, 690, 0}, {160, 990, 0}, {560, 990, 0}, {560, 690, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(corners[static_cast<std::size_t>(i)], expected[i]) << "corner " << i;
}

}  // namespace
