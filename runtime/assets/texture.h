// A texture: RGBA pixels, eight bits a channel, rows from the top. Decoded from PNG or JPEG
// bytes by libpng and libjpeg-turbo (through OpenCV); pictures come from servers, so the size a
// picture declares is checked before anything is decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

    // The width and height a PNG or JPEG declares in its header; none for other bytes.
    struct DeclaredSize {
        std::uint64_t width = 0;
        std::uint64_t height = 0;
    };
    static std::optional<DeclaredSize> ReadDeclaredSize(std::span<const std::uint8_t> bytes);
    // Whether a picture of this size is decoded at all: it has pixels, no more than kMaxPixels
    // and no side longer than kMaxSide. Whoever checks pictures ahead asks this.
    static bool Holdable(const DeclaredSize& size);

    // Throws std::runtime_error with the reason when the bytes are not a PNG or JPEG picture,
    // are damaged, or declare a size that is not Holdable.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, std::string name = {});
    // Decodes an image file, named after the file; throws std::runtime_error as Decode does.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
};

}  // namespace rt
