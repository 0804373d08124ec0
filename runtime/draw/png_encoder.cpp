/*
 * Encodes a picture's RGBA bytes as a PNG in memory with stb_image_write, without the alpha when
 * RGB is asked for; a picture with no pixels or the wrong number of bytes gives an empty vector.
 */
#include <stb_image_write.h>

#include <algorithm>

#include "runtime/assets/texture.h"
#include "runtime/draw/renderer.h"

namespace rt {

std::vector<std::uint8_t> EncodePng(const Texture& picture, PngChannels channels)
{
    std::vector<std::uint8_t> bytes;
    const std::size_t pixels = static_cast<std::size_t>(std::max(picture.width, 0)) * static_cast<std::size_t>(std::max(picture.height, 0));
    if (pixels == 0 || picture.pixels.size() != pixels * 4) return bytes;
    const int components = channels == PngChannels::Rgb ? 3 : 4;
    std::vector<std::uint8_t> rgb;
    if (components == 3) {
        rgb.reserve(pixels * 3);
        // Copies three of every four bytes: pixel 2 comes from bytes 8 to 10, and its alpha at 11
        // is skipped.
        for (std::size_t i = 0; i < pixels; ++i) rgb.insert(rgb.end(), &picture.pixels[i * 4], &picture.pixels[i * 4] + 3);
    }
    const std::uint8_t* data = components == 3 ? rgb.data() : picture.pixels.data();
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* target = static_cast<std::vector<std::uint8_t>*>(out);
            const auto* from = static_cast<const std::uint8_t*>(data);
            // Rows are packed without padding, so the stride passed below is width * components.
            target->insert(target->end(), from, from + size);
        },
        &bytes, picture.width, picture.height, components, data, picture.width * components);
    return bytes;
}

}  // namespace rt
