#include "runtime/assets/sprite.h"

#include <filesystem>
#include <stdexcept>

#include "runtime/core/resources.h"
#include "runtime/device/files.h"

namespace rt {
namespace {

[[maybe_unused]] const bool spriteLoader =
    Resources::RegisterLoader<Sprite>({".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file) {
        auto bytes = Files::ReadAllBytes(file);
        if (!bytes) throw std::runtime_error("cannot read " + file.string());
        return Sprite::Create(Texture::Decode(*bytes, file.stem().string()));
    });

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
