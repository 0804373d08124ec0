// What a generated model is made of: one shape with one material, under a root named after
// the model and a child "GameObject" that carries the mesh, the colliders, the animator with
// its "click" clip and the click sound, and optionally a child with a particle system.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "pack/shapes.h"
#include "runtime/render/animation_clip.h"

namespace pack {

enum class ShaderKind { Dissolve, AlphaBlend, Lit };
enum class ColliderKind { None, Box, Sphere };

struct ModelSpec {
    std::string name = "Model";
    Shape shape = Shape::Cube;
    float size = 0.3f;  // metres
    int segments = 24;  // steps around a round shape
    ShaderKind shader = ShaderKind::Lit;
    glm::vec4 color{0.9f, 0.6f, 0.2f, 1.0f};
    ColliderKind collider = ColliderKind::Box;
    bool isTrigger = false;
    bool animator = true;  // with the "click" clip and the states "Idle" and "Play"
    float clickLength = 1.2f;
    std::vector<rt::AnimationEvent> clickEvents;
    std::string sound;  // name of the audio clip the audio source plays; empty: no source
    bool particles = false;
};

}  // namespace pack
