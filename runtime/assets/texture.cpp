#include "runtime/assets/texture.h"

#include <stb_image.h>

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "runtime/core/resources.h"
#include "runtime/device/files.h"

namespace rt {
namespace {

[[maybe_unused]] const bool textureLoader =
    Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg"}, &Texture::Load);

}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file)
{
    auto bytes = Files::ReadAllBytes(file);
    if (!bytes) throw std::runtime_error("cannot read " + file.string());
    return Decode(*bytes, file.stem().string());
}

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, std::string name)
{
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("texture " + name + ": too large");
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!decoded) throw std::runtime_error("texture " + name + ": " + stbi_failure_reason());
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = width;
    texture->height = height;
    texture->pixels.assign(decoded, decoded + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(decoded);
    return texture;
}

}  // namespace rt
