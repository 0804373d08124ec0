// Real photographs for the AR tests and benchmarks, from the backgrounds that the Debian
// package mate-backgrounds installs: posters cut from them (squares, each a third of a
// photograph's width) and whole scenes, not among the posters, to hang them in front of.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/assets/texture.h"

namespace testing_support {

// The posters there are.
inline constexpr std::size_t kPhotoPosters = 20;
// The first `count` posters (at most kPhotoPosters), 480 x 480 pixels; throws
// std::runtime_error naming the package when its photographs are not installed.
std::vector<rt::Texture> PhotoPosters(std::size_t count);
// The scenes there are.
inline constexpr std::size_t kPhotoScenes = 3;
// Scene `which` (below kPhotoScenes), 640 x 400 pixels; throws as PhotoPosters does.
rt::Texture PhotoScene(std::size_t which);

}  // namespace testing_support
