// A sprite: a picture for image elements, showing a whole texture, with a pivot (the point that
// stays put when the sprite is scaled or turned) as a fraction of its size from the bottom left.
// Image files under the content folder load as sprites too (Resources::Load<Sprite>).
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "runtime/assets/texture.h"

namespace rt {

class Sprite {
public:
    std::shared_ptr<const Texture> texture;
    glm::vec2 size{0.0f};  // in pixels
    glm::vec2 pivot{0.5f};

    // Null for a null texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, glm::vec2 pivot = glm::vec2(0.5f));
};

}  // namespace rt
