#include "runtime/assets/sprite.h"

#include "runtime/core/resources.h"

namespace rt {
namespace {

// Pictures among the built-in resources load as sprites over the whole picture, pivot at the centre.
[[maybe_unused]] const bool spriteLoader = Resources::RegisterLoader<Sprite>(
    {".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file) { return Sprite::Create(Texture::Load(file)); });

}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, glm::vec2 pivot)
{
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->size = {static_cast<float>(texture->width), static_cast<float>(texture->height)};
    sprite->texture = std::move(texture);
    sprite->pivot = pivot;
    return sprite;
}

}  // namespace rt
