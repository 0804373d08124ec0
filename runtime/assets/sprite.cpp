#include "runtime/assets/sprite.h"

#include "runtime/core/resources.h"

namespace rt {
namespace {

// Pictures among the built-in resources load as sprites over the whole picture, pivot at the centre.
[[maybe_unused]] const bool spriteLoader = Resources::RegisterLoader<Sprite>(
    {".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file) { return Sprite::Create(Texture::Load(file)); });

}  // namespace
}  // namespace rt
