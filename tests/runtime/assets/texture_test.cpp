// Picture decoding: every PNG channel layout becomes RGBA rows from the top, and a picture that
// declares more pixels than a texture may have is refused before it is decoded.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "runtime/assets/texture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Matches the write callback of stb_image_write, with the target vector passed as `context`. It
// appends rather than assigns, because the encoder may hand over its output in several pieces.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

TEST(Texture, EveryPngChannelLayoutBecomesRgbaRowsFromTheTop)
{
    struct Case {
        int channels;
        std::vector<std::uint8_t> source;  // two pixels, top then bottom
        std::vector<std::uint8_t> rgba;
    };
    // One grey value fills red, green and blue, and a layout without alpha gets 255: grey 10
    // becomes 10, 10, 10, 255. With two channels the second is the alpha, so 10, 99 becomes 10,
    // 10, 10, 99.
    const Case cases[] = {
        {1, {10, 200}, {10, 10, 10, 255, 200, 200, 200, 255}},
        {2, {10, 99, 200, 7}, {10, 10, 10, 99, 200, 200, 200, 7}},
        {3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {4, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        Bytes png;
        // The last argument is the row stride in bytes; with a width of one pixel it equals the
        // channel count.
        ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 1, 2, c.channels, c.source.data(), c.channels));
        const auto texture = rt::Texture::Decode(png, "two");
        EXPECT_EQ(texture->width, 1);
        EXPECT_EQ(texture->height, 2);
        EXPECT_EQ(texture->pixels, c.rgba);
    }
}

TEST(Texture, AGreyJpegDecodesToOpaqueRgba)
{
    const std::vector<std::uint8_t> grey(8 * 8, 128);
    Bytes jpg;
    ASSERT_TRUE(stbi_write_jpg_to_func(Append, &jpg, 8, 8, 1, grey.data(), 95));
    const auto texture = rt::Texture::Decode(jpg, "grey");
    ASSERT_EQ(texture->pixels.size(), 8u * 8u * 4u);
    // JPEG is lossy, so the grey may shift slightly, but the colour channels must still agree with
    // each other.
    EXPECT_NEAR(texture->pixels[0], 128, 2);
    EXPECT_EQ(texture->pixels[0], texture->pixels[2]);
    EXPECT_EQ(texture->pixels[3], 255);
}

// A PNG signature and header chunk declaring `width` x `height`, with no picture data after it.
Bytes PngHeader(std::uint32_t width, std::uint32_t height)
{
    // After the signature comes the length of the IHDR data, 13: four bytes each for width and
    // height, then five single-byte fields.
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers are big-endian, hence the falling shift: 4097 is written as 0, 0, 16, 1.
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    // Eight bits a channel, colour type 6 (RGBA) and three zero fields complete the 13 bytes; the
    // last four zeros take the place of the chunk's checksum.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

// A JPEG start and a baseline frame header declaring `width` x `height`.
Bytes JpegHeader(std::uint16_t width, std::uint16_t height)
{
    // A segment length counts its own two bytes: 11 covers these, the precision, two for the
    // height, two for the width, the component count and three bytes for one component. Height
    // comes before width.
    return {0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0xff, 0xc0, 0, 11, 8, static_cast<std::uint8_t>(height >> 8),
            static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1,
            1, 0x11, 0};
}

TEST(Texture, APictureDeclaringTooManyPixelsIsRefusedBeforeDecoding)
{
    const std::pair<Bytes, const char*> cases[] = {
        {PngHeader(4097, 4096), "texture big: 4097x4096 pixels is more than a texture may have"},
        {PngHeader(0x7fffffff, 1), "texture big: 2147483647x1 pixels is more than a texture may have"},
        {PngHeader(0, 10), "texture big: a picture without pixels"},
        {JpegHeader(65000, 65000), "texture big: 65000x65000 pixels is more than a texture may have"},
        {JpegHeader(3750, 5000), "texture big: 3750x5000 pixels is more than a texture may have"},
    };
    for (const auto& [bytes, error] : cases) {
        // What a check ahead asks gives the same answer.
        const auto size = rt::Texture::ReadDeclaredSize(bytes);
        // Stops the test before an empty optional is dereferenced.
        ASSERT_TRUE(size.has_value()) << error;
        EXPECT_FALSE(rt::Texture::Holdable(*size)) << error;
        try {
            rt::Texture::Decode(bytes, "big");
            ADD_FAILURE() << error;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), error);
        }
    }
    // Both pictures have 16777216 pixels, one square and one long, so the area decides and not a
    // side. The refused 4097x4096 has just one column more.
    EXPECT_TRUE(rt::Texture::Holdable(*rt::Texture::ReadDeclaredSize(PngHeader(4096, 4096))));
    EXPECT_TRUE(rt::Texture::Holdable(*rt::Texture::ReadDeclaredSize(JpegHeader(16384, 1024))));
    // An unrecognised format gives no size at all, which differs from a recognised picture of size
    // zero.
    EXPECT_FALSE(rt::Texture::ReadDeclaredSize(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}).has_value());
}

}  // namespace
