// Real photographs for the AR tests and benchmarks, from the backgrounds that the Debian
// package mate-backgrounds installs: posters cut from them (squares, each a third of a
// photograph's width), more pictures for large libraries, the photographs the posters come
// from, and whole scenes, not among the posters, to hang them in front of.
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
// Poster `which` alone (below kPhotoPosters), as PhotoPosters gives it; reads one photograph.
rt::Texture PhotoPoster(std::size_t which);
// The pictures there are for large libraries.
inline constexpr std::size_t kPhotoPictures = 100;
// The first `count` posters, then squares cut from the strips above and below the posters of
// the photographs (none from the last poster's photograph, so that it stays a stranger to
// every library), 480 x 480 pixels; throws as PhotoPosters does.
std::vector<rt::Texture> PhotoPictures(std::size_t count);

// The whole photograph poster `which` was cut from, at a third of its size, and where the
// poster lies in it (fractions of its width and height).
struct PosterPhotograph {
    rt::Texture photograph;
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
};
PosterPhotograph PhotographOfPoster(std::size_t which);

// The scenes there are.
inline constexpr std::size_t kPhotoScenes = 3;
// Scene `which` (below kPhotoScenes), 640 x 400 pixels; throws as PhotoPosters does.
rt::Texture PhotoScene(std::size_t which);

}  // namespace testing_support
