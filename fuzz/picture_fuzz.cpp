// Pictures from servers (trigger images, panel pictures, bundle textures): the texture decoder.
#include <cstdlib>
#include <stdexcept>

#include "fuzz_support.h"
#include "runtime/assets/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto texture = rt::Texture::Decode(fuzz::Input(data, size), "fuzz");
        const auto pixels = static_cast<std::uint64_t>(texture->width) * static_cast<std::uint64_t>(texture->height);
        if (pixels > rt::Texture::kMaxPixels || texture->pixels.size() != pixels * 4) std::abort();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
