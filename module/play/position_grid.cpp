/*
 * Places each key of the grid by mirroring and swapping two horizontal distances.
 * BuildPositionGrid draws the offsets and GridPoint turns them into a point without any randomness
 * of its own.
 */
#include "module/play/position_grid.h"

namespace arhunt {

glm::vec3 GridPoint(int ring, int row, int direction, int a, int b, int c)
{
    // For ring 2, row 3, direction 4 with a=3, b=4, c=2: near 0.7, far 1.6, y 0.2, giving (0.7,
    // 0.2, -1.6). Row 2 stays at height 0 whatever c is.
    const float near = 1.0f - static_cast<float>(a) / 10.0f;
    const float far = static_cast<float>(ring) - static_cast<float>(b) / 10.0f;
    const float y = static_cast<float>(c * (row - 2)) / 10.0f;
    switch (direction) {
    case 1: return {near, y, far};
    case 2: return {far, y, near};
    case 3: return {far, y, -near};
    case 4: return {near, y, -far};
    case 5: return {-near, y, -far};
    case 6: return {-far, y, -near};
    case 7: return {-far, y, near};
    default: return {-near, y, far};
    }
}

void BuildPositionGrid(PositionGrid& grid, std::mt19937& random)
{
    grid.clear();
    std::uniform_int_distribution<int> sixth(0, kMaxSideOffset);
    std::uniform_int_distribution<int> height(0, kMaxHeightOffset);
    for (int ring = 1; ring <= 3; ++ring)
        for (int row = 1; row <= 3; ++row)
            for (int direction = 1; direction <= 8; ++direction) {
                // Separate statements fix the order of the draws; as call arguments their order
                // would be unspecified.
                const int a = sixth(random);
                const int b = sixth(random);
                const int c = height(random);
                grid[ring * 100 + row * 10 + direction] = GridPoint(ring, row, direction, a, b, c);
            }
}

}  // namespace arhunt
