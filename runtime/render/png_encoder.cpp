/*
 * Encodes a texture's RGBA pixels, four bytes each and rows tightly packed, as a PNG in memory.
 */
#include <stb_image_write.h>

#include "runtime/assets/texture.h"
#include "runtime/render/renderer.h"

namespace rt {

std::vector<std::uint8_t> EncodePng(const Texture& picture)
{
    std::vector<std::uint8_t> bytes;
    // The encoder reads width * height * 4 bytes, so a 2 x 2 picture needs exactly 16; any
    // mismatch returns an empty vector. Widening before multiplying avoids int overflow.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return bytes;
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            // A C callback cannot capture, so the vector arrives through the context pointer.
            auto* target = static_cast<std::vector<std::uint8_t>*>(out);
            const auto* from = static_cast<const std::uint8_t*>(data);
            target->insert(target->end(), from, from + size);
        },
        &bytes, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4);
    return bytes;
}

}  // namespace rt
