// A texture: RGBA pixels, eight bits a channel, rows from the top. Decoded from PNG or JPEG
// bytes by stb_image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rt {

class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    // Throws std::runtime_error with the decoder's reason when the bytes are not an image.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, std::string name = {});
    // Decodes an image file, named after the file; throws std::runtime_error as Decode does.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
};

}  // namespace rt
