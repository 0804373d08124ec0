// The GLSL ES 3.00 sources of the renderer's programs: the three model shaders
// ("3d/dissolve", "3d/alpha-blend", "3d/lit"), the camera background, particle sprites and
// UI quads.
#pragma once

#include <string>

namespace rt::shaders {

extern const std::string kModelVertex;
extern const std::string kLitFragment;
extern const std::string kAlphaBlendFragment;
extern const std::string kDissolveFragment;
extern const std::string kBackgroundVertex;
extern const std::string kBackgroundFragment;
extern const std::string kSpriteVertex;
extern const std::string kParticleFragment;
extern const std::string kUiFragment;

}  // namespace rt::shaders
