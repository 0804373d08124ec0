/*
 * Turns PNG and JPEG files into textures of tightly packed eight-bit RGBA rows. Load reads the
 * file and passes its bytes to Decode, which takes the size from the header, checks it against the
 * limits, and only then lets OpenCV decode. That order matters: a small file can declare a huge
 * picture, and it is refused before memory for its pixels is allocated. Decode throws
 * std::runtime_error with the texture's name in front, while ReadDeclaredSize reports an
 * unrecognised header as an empty optional.
 */
#include "runtime/assets/texture.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>

#include "runtime/core/resources.h"
#include "runtime/device/files.h"

namespace rt {
namespace {

// Initialised at program start for the side effect of registering; the value itself is not needed.
[[maybe_unused]] const bool textureLoader =
    Resources::RegisterLoader<Texture>({".png", ".jpg", ".jpeg"}, &Texture::Load);

using Size = Texture::DeclaredSize;

// Callers must have checked that at + length lies within the bytes. Example: 0x01 0x2c gives 1 *
// 256 + 44 = 300.
std::uint32_t BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t length)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) value = value << 8 | bytes[at + i];
    return value;
}

// The size a PNG declares in its IHDR chunk, which must come first.
std::optional<Size> PngSize(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The length test comes first because the comparison reads 16 bytes; width and height fill the
    // next eight, up to byte 24.
    if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) return std::nullopt;
    return Size{BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4)};
}

// The size in a JPEG's first start-of-frame segment, found by walking the segments before it.
std::optional<Size> JpegSize(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 4 || bytes[0] != 0xff || bytes[1] != 0xd8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xff) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) return std::nullopt;  // image data before any frame
        // The length counts its own two bytes but not the two marker bytes, so less than 2 is
        // invalid and the next segment starts at 2 + length.
        const std::size_t length = BigEndian(bytes, at + 2, 2);
        if (length < 2) return std::nullopt;
        // The three codes left out lie in the same range but do not start a frame.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Length, precision, height and width take 2 + 1 + 2 + 2 = 7 bytes after the marker,
            // so the width ends at offset 9.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            // JPEG stores height before width, hence the swapped offsets.
            return Size{BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// Eight-bit RGBA rows from whatever depth and channels the decoder gave.
cv::Mat ToRgba(const cv::Mat& decoded)
{
    cv::Mat eight = decoded;
    // 257 maps the full range exactly: 65535 / 257 = 255.
    if (decoded.depth() == CV_16U) decoded.convertTo(eight, CV_8U, 1.0 / 257.0);
    else if (decoded.depth() != CV_8U) throw std::runtime_error("an unsupported sample depth");
    cv::Mat rgba;
    // OpenCV decodes colour as BGR, so red and blue change places here; pictures without alpha
    // become opaque.
    switch (eight.channels()) {
    case 1: cv::cvtColor(eight, rgba, cv::COLOR_GRAY2RGBA); break;
    case 3: cv::cvtColor(eight, rgba, cv::COLOR_BGR2RGBA); break;
    case 4: cv::cvtColor(eight, rgba, cv::COLOR_BGRA2RGBA); break;
    default: throw std::runtime_error("an unsupported channel count");
    }
    return rgba;
}

}  // namespace

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file)
{
    auto bytes = Files::ReadAllBytes(file);
    if (!bytes) throw std::runtime_error("cannot read " + file.string());
    return Decode(*bytes, file.stem().string());
}

std::optional<Texture::DeclaredSize> Texture::ReadDeclaredSize(std::span<const std::uint8_t> bytes)
{
    if (auto size = PngSize(bytes)) return size;
    return JpegSize(bytes);
}

// Both sides are bounded before they are multiplied, so the product is only formed from small
// factors.
bool Texture::Holdable(const DeclaredSize& size)
{
    return size.width > 0 && size.height > 0 && size.width <= kMaxSide && size.height <= kMaxSide &&
           size.width * size.height <= kMaxPixels;
}

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, std::string name)
{
    const std::string where = "texture " + name + ": ";
    // The matrix below takes its column count as an int.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::runtime_error(where + "too large");
    std::optional<Size> size = PngSize(bytes);
    const bool png = size.has_value();
    if (!png) size = JpegSize(bytes);
    if (!size) throw std::runtime_error(where + "not a PNG or JPEG picture");
    if (size->width == 0 || size->height == 0) throw std::runtime_error(where + "a picture without pixels");
    if (!Holdable(*size))
        throw std::runtime_error(where + std::to_string(size->width) + "x" + std::to_string(size->height) +
                                 " pixels is more than a texture may have");
    cv::Mat decoded;
    try {
        // This header only wraps the caller's bytes without copying them; the cast is needed
        // because cv::Mat takes a non-const pointer, and decoding just reads.
        const cv::Mat encoded(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<std::uint8_t*>(bytes.data()));
        decoded = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
        if (decoded.empty()) throw std::runtime_error(png ? "a damaged PNG picture" : "a damaged JPEG picture");
        // The limits were checked against the header, so the decoded picture must match it.
        if (static_cast<std::uint64_t>(decoded.cols) != size->width || static_cast<std::uint64_t>(decoded.rows) != size->height)
            throw std::runtime_error("a picture whose size differs from its header");
        decoded = ToRgba(decoded);
    } catch (const cv::Exception& e) {
        throw std::runtime_error(where + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(where + e.what());
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    texture->width = decoded.cols;
    texture->height = decoded.rows;
    const std::size_t rowBytes = static_cast<std::size_t>(decoded.cols) * 4;
    texture->pixels.resize(rowBytes * static_cast<std::size_t>(decoded.rows));
    // Copied row by row because a cv::Mat may pad its rows, while the texture's rows follow each
    // other without gaps.
    for (int row = 0; row < decoded.rows; ++row)
        std::memcpy(texture->pixels.data() + rowBytes * static_cast<std::size_t>(row), decoded.ptr(row), rowBytes);
    return texture;
}

}  // namespace rt
