// A texture: RGBA pixels, eight bits a channel, rows from the top. Decoded from PNG or JPEG
// bytes by libpng and libjpeg-turbo (through OpenCV); pictures come from servers, so the size a
// picture declares is checked before anything is decoded.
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

    // Pictures larger than this are refused before decoding (64 MB of pixels).
    static constexpr std::uint64_t kMaxPixels = 4096ull * 4096ull;
    static constexpr std::uint64_t kMaxSide = 16384;

    // Throws std::runtime_error with the reason when the bytes are not a PNG or JPEG picture,
    // are damaged, or declare more pixels than kMaxPixels or a side longer than kMaxSide.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, std::string name = {});
    // Decodes an image file, named after the file; throws std::runtime_error as Decode does.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
};

}  // namespace rt
