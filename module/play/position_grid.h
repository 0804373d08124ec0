// The position grid: the 72 points around the user where a play's models can stand, keyed by
// locationNum (ring 1 to 3, height row 1 to 3, direction 1 to 8), each with small random offsets
// drawn afresh whenever the grid is built. AR world axes: x right, y up, z forward, metres.
#pragma once

#include <map>
#include <random>

#include <glm/vec3.hpp>

namespace arhunt {

using PositionGrid = std::map<int, glm::vec3>;

// The largest offsets a point is drawn with: a and b from 0 to kMaxSideOffset, c from 0 to
// kMaxHeightOffset, so whoever asks where a key can lie tries each.
inline constexpr int kMaxSideOffset = 5;
inline constexpr int kMaxHeightOffset = 3;

// The point of one key with its offsets: a and b from 0 to 5, c from 0 to 3.
glm::vec3 GridPoint(int ring, int row, int direction, int a, int b, int c);

// Empties `grid` and fills it key by key (ring, then row, then direction ascending), with three
// fresh random offsets for every key.
void BuildPositionGrid(PositionGrid& grid, std::mt19937& random);

}  // namespace arhunt
