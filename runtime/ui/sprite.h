// A picture for image elements: a texture (made by the asset loaders), the size in pixels of
// the part of it shown, and the pivot as a fraction of that size.
#pragma once

#include <memory>

#include <glm/glm.hpp>

namespace rt {

class Texture;

class Sprite {
public:
    std::shared_ptr<Texture> texture;
    glm::vec2 size{0.0f};
    glm::vec2 pivot{0.5f};
};

}  // namespace rt
