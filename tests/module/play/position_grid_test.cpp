// The position grid: its keys, where each direction lies, the height rows and fresh offsets.
#include <gtest/gtest.h>

#include <set>

#include "module/play/position_grid.h"

namespace arhunt {
namespace {

// Checks the position grid as plain arithmetic, without a scene or a server. The first test holds
// the point of each key to the range its ring, row and direction allow, the second pins the exact
// steps of the offsets, and the third shows that two builds from one generator differ. The seeds
// are fixed, so a failure repeats.
TEST(PositionGrid, HoldsTheSeventyTwoKeysWithPointsInTheirRingRowAndDirection)
{
    std::mt19937 random(7);
    PositionGrid grid;
    grid[999] = glm::vec3(9.0f);
    BuildPositionGrid(grid, random);
    ASSERT_EQ(grid.size(), 72u);
    EXPECT_FALSE(grid.contains(999)) << "the grid is emptied first";
    // Signs of (x, z) by direction, and which of the two is the ring distance.
    const struct {
        float sx, sz;
        bool ringOnZ;
    } directions[8] = {{1, 1, true},  {1, 1, false},   {1, -1, false},  {1, -1, true},
                       {-1, -1, true}, {-1, -1, false}, {-1, 1, false}, {-1, 1, true}};
    for (int ring = 1; ring <= 3; ++ring)
        for (int row = 1; row <= 3; ++row)
            for (int direction = 1; direction <= 8; ++direction) {
                // Ring 2, row 3, direction 6 give key 236.
                const int key = ring * 100 + row * 10 + direction;
                SCOPED_TRACE(key);
                ASSERT_TRUE(grid.contains(key));
                const glm::vec3 p = grid.at(key);
                const auto& d = directions[direction - 1];
                // Multiplying by the expected sign makes both parts positive, so one range check
                // covers side and distance. Direction 6 has the ring on x: a point with x -2.5 and
                // z -0.5 in ring 3 gives ringPart 2.5 and nearPart 0.5, both at their lower ends.
                const float nearPart = (d.ringOnZ ? p.x : p.z) * (d.ringOnZ ? d.sx : d.sz);
                const float ringPart = (d.ringOnZ ? p.z : p.x) * (d.ringOnZ ? d.sz : d.sx);
                EXPECT_GE(nearPart, 0.5f - 1e-6f);
                EXPECT_LE(nearPart, 1.0f + 1e-6f);
                EXPECT_GE(ringPart, static_cast<float>(ring) - 0.5f - 1e-6f);
                EXPECT_LE(ringPart, static_cast<float>(ring) + 1e-6f);
                const float low = row == 1 ? -0.3f : 0.0f;
                const float high = row == 3 ? 0.3f : 0.0f;
                EXPECT_TRUE(p.y >= low - 1e-6f && p.y <= high + 1e-6f) << p.y;
            }
}

TEST(PositionGrid, OffsetsAreTenthsAndEveryHeightOfARowOccurs)
{
    EXPECT_EQ(GridPoint(1, 1, 1, 0, 0, 0), glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(GridPoint(3, 3, 6, 5, 5, 3), glm::vec3(-2.5f, 0.3f, -0.5f));
    std::mt19937 random(11);
    std::set<int> below, above;
    PositionGrid grid;
    // A build draws 24 heights for a row, so forty builds give 960 and leave out one of four
    // values with negligible chance.
    for (int i = 0; i < 40; ++i) {
        BuildPositionGrid(grid, random);
        for (const auto& [key, p] : grid) {
            const int row = key / 10 % 10;
            // Rounded, because a cast alone would turn a product just under 3 into 2.
            if (row == 1) below.insert(static_cast<int>(std::lround(p.y * 10)));
            if (row == 3) above.insert(static_cast<int>(std::lround(p.y * 10)));
        }
    }
    EXPECT_EQ(below, (std::set<int>{0, -1, -2, -3}));
    EXPECT_EQ(above, (std::set<int>{0, 1, 2, 3}));
}

TEST(PositionGrid, EachBuildDrawsFreshOffsets)
{
    std::mt19937 random(3);
    PositionGrid first, second;
    BuildPositionGrid(first, random);
    BuildPositionGrid(second, random);
    int moved = 0;
    for (const auto& [key, p] : first) moved += p != second.at(key);
    // Offsets come in few steps, so some points repeat by chance; half of the 72 is a bound well
    // clear of that.
    EXPECT_GT(moved, 36) << "a replay rebuilds the grid with new random offsets";
}

}  // namespace
}  // namespace arhunt
