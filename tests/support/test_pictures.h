// Pictures made for the AR tests and benchmarks: feature-rich trigger images drawn from a seed
// (shapes, text-like strokes, noise), and flat ones that no tracker can recognise.
#pragma once

#include <cstdint>

#include "runtime/assets/texture.h"

namespace testing_support {

// A picture rich in corners and texture; the same seed gives the same picture.
rt::Texture FeatureRichPicture(std::uint32_t seed, int width = 512, int height = 384);
// A picture of one colour.
rt::Texture FlatPicture(int width = 512, int height = 384);

}  // namespace testing_support
