// A sprite: a rectangle of a texture (here always the whole texture) with a pivot, the point
// that stays put when the sprite is scaled or turned, as fractions of its size from the
// bottom left.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "runtime/assets/texture.h"

namespace rt {

struct Sprite {
    std::shared_ptr<const Texture> texture;
    glm::vec4 rect{0.0f};  // x, y, width, height in pixels
    glm::vec2 pivot{0.5f};

    // Null for a null texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, glm::vec2 pivot = glm::vec2(0.5f))
    {
        if (!texture) return nullptr;
        const glm::vec4 whole{0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height)};
        return std::make_shared<Sprite>(Sprite{std::move(texture), whole, pivot});
    }
};

}  // namespace rt
