/*
 * Checks the overlap tests between boxes, spheres and circles directly on world-space shapes,
 * without a scene. Box pairs come from a table and go through the 3D and the 2D version alike,
 * while round shapes are compared in a single test. Many of the numbers sit close to the limit, on
 * the side where a simpler test, such as one on axis-aligned bounds, would answer wrongly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/physics/shapes.h"

namespace {

// The matrices multiply from the right, so a point is scaled first, then turned, then moved; the
// position is therefore affected by neither scale nor rotation.
glm::mat4 Turned(glm::vec3 position, float degreesAboutZ, glm::vec3 scale = glm::vec3(1))
{
    glm::mat4 m = glm::translate(glm::mat4(1), position);
    m = glm::rotate(m, glm::radians(degreesAboutZ), glm::vec3(0, 0, 1));
    return glm::scale(m, scale);
}

struct OverlapCase {
    const char* name;
    // Placements of two unit boxes; the boxes differ only through these matrices.
    glm::mat4 a, b;
    bool overlaps;
};

class BoxOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(BoxOverlapTest, SeparatingAxes)
{
    const auto& c = GetParam();
    const rt::WorldBox a = rt::MakeWorldBox(c.a, glm::vec3(0), glm::vec3(1));
    const rt::WorldBox b = rt::MakeWorldBox(c.b, glm::vec3(0), glm::vec3(1));
    EXPECT_EQ(rt::Overlaps(a, b), c.overlaps);
    // Swapping the arguments must not change the answer, so an axis taken from only one of the
    // boxes would show up here.
    EXPECT_EQ(rt::Overlaps(b, a), c.overlaps);
    // The cases turn about z alone and keep z at 0, so dropping z leaves the same picture and the
    // expected answer holds in 2D too.
    const rt::WorldBox2D a2 = rt::MakeWorldBox2D(c.a, glm::vec2(0), glm::vec2(1));
    const rt::WorldBox2D b2 = rt::MakeWorldBox2D(c.b, glm::vec2(0), glm::vec2(1));
    EXPECT_EQ(rt::Overlaps(a2, b2), c.overlaps) << "the same boxes seen in 2D";
}

// A turned unit box reaches 0.707 along x, so with an upright one the limit is 0.5 + 0.707 =
// 1.207: 1.1 overlaps, 1.25 does not. Boxes that just touch count as overlapping. In the diagonal
// case the centres are 1.556 apart along a face normal and the halves add up to only 1, yet on x
// and y alone the boxes would seem to overlap, as 1.414 exceeds 1.1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxOverlapTest,
    ::testing::Values(OverlapCase{"Apart", Turned({0, 0, 0}, 0), Turned({1.1f, 0, 0}, 0), false},
                      OverlapCase{"Touching", Turned({0, 0, 0}, 0), Turned({1, 0, 0}, 0), true},
                      OverlapCase{"TurnedCornerReaches", Turned({0, 0, 0}, 0), Turned({1.1f, 0, 0}, 45), true},
                      OverlapCase{"TurnedButFar", Turned({0, 0, 0}, 0), Turned({1.25f, 0, 0}, 45), false},
                      OverlapCase{"ScaledReaches", Turned({0, 0, 0}, 0), Turned({1.4f, 0, 0}, 0, {2, 1, 1}), true},
                      OverlapCase{"DiagonalGapBetweenTurnedBoxes", Turned({0, 0, 0}, 45), Turned({1.1f, 1.1f, 0}, 45),
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SphereOverlapTest, SpheresAndCirclesAgainstBoxes)
{
    const rt::WorldBox box = rt::MakeWorldBox(Turned({0, 0, 0}, 0), glm::vec3(0), glm::vec3(1));
    const rt::WorldBox turned = rt::MakeWorldBox(Turned({0, 0, 0}, 45), glm::vec3(0), glm::vec3(1));
    // The sphere begins at x = 0.55, past the upright face at 0.5 but within the turned corner's
    // reach of 0.707.
    EXPECT_FALSE(rt::Overlaps(rt::WorldSphere{{0.65f, 0, 0}, 0.1f}, box));
    EXPECT_TRUE(rt::Overlaps(rt::WorldSphere{{0.65f, 0, 0}, 0.1f}, turned));
    // The corner is 0.15 away on each axis, less than the radius, but 0.212 in a straight line,
    // which is more than 0.2.
    EXPECT_FALSE(rt::Overlaps(rt::WorldSphere{{0.65f, 0.65f, 0}, 0.2f}, box)) << "near the corner, off it";
    EXPECT_TRUE(rt::Overlaps(rt::WorldSphere{{0, 0, 0}, 0.1f}, box)) << "inside";
    EXPECT_TRUE(rt::Overlaps(rt::WorldSphere{{0, 0, 0}, 1}, rt::WorldSphere{{1.9f, 0, 0}, 1}));
    EXPECT_FALSE(rt::Overlaps(rt::WorldSphere{{0, 0, 0}, 1}, rt::WorldSphere{{0, 2.1f, 0}, 1}));

    const rt::WorldBox2D square = rt::MakeWorldBox2D(Turned({0, 0, 0}, 0), glm::vec2(0), glm::vec2(1));
    const rt::WorldBox2D diamond = rt::MakeWorldBox2D(Turned({0, 0, 0}, 45), glm::vec2(0), glm::vec2(1));
    EXPECT_FALSE(rt::Overlaps(rt::WorldCircle{{0.65f, 0}, 0.1f}, square));
    EXPECT_TRUE(rt::Overlaps(rt::WorldCircle{{0.65f, 0}, 0.1f}, diamond));
    EXPECT_TRUE(rt::Overlaps(rt::WorldCircle{{0, 0}, 1}, rt::WorldCircle{{1.9f, 0}, 1}));
    // Each axis differs by 1.5, less than the radii's sum of 2, but the centres are 2.12 apart.
    EXPECT_FALSE(rt::Overlaps(rt::WorldCircle{{0, 0}, 1}, rt::WorldCircle{{1.5f, 1.5f}, 1}));
}

}  // namespace
