/*
 * Draws synthetic RGBA textures. FeatureRichPicture layers forty random shapes, six rows of glyphs
 * and noise over a random background, then copies the pixels out; FlatPicture fills one value. The
 * shapes and glyphs draw from one seeded generator in sequence, so adding or removing a draw
 * changes everything drawn after it.
 */
#include "support/test_pictures.h"

#include <random>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace testing_support {

rt::Texture FeatureRichPicture(std::uint32_t seed, int width, int height)
{
    std::mt19937 random(seed);
    auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto colour = [&] { return cv::Scalar(uniform(0, 255), uniform(0, 255), uniform(0, 255), 255); };

    cv::Mat picture(height, width, CV_8UC4, colour());
    for (int i = 0; i < 40; ++i) {
        const cv::Point a(uniform(0, width), uniform(0, height));
        const cv::Point b(uniform(0, width), uniform(0, height));
        switch (uniform(0, 2)) {
        case 0: cv::rectangle(picture, a, b, colour(), cv::FILLED); break;
        // The distribution needs its low bound not above its high one, so the width must be at
        // least 40 here; the glyph rows likewise need a height of at least 20.
        case 1: cv::circle(picture, a, uniform(5, width / 8), colour(), cv::FILLED); break;
        default: cv::line(picture, a, b, colour(), uniform(2, 6)); break;
        }
    }
    // Text-like strokes: rows of short glyphs in a dark ink.
    static const char* const glyphs = "AKMWXZ#%&@";
    for (int row = 0; row < 6; ++row) {
        std::string word;
        for (int i = 0; i < 8; ++i) word += glyphs[uniform(0, 9)];
        cv::putText(picture, word, cv::Point(uniform(0, width / 3), uniform(20, height)), cv::FONT_HERSHEY_SIMPLEX,
                    0.6 + 0.1 * uniform(0, 6), colour(), 2);
    }
    cv::Mat noise(height, width, CV_8UC4);
    // Drawn from a generator of the picture's own: OpenCV's shared one depends on what ran before.
    cv::RNG(seed).fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar(12, 12, 12, 0));
    // The noise is stored unsigned, so its negative samples become 0 and it can only brighten; the
    // sum stops at 255 instead of wrapping round.
    picture += noise;

    rt::Texture texture;
    texture.name = "picture-" + std::to_string(seed);
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(picture.datastart, picture.dataend);
    for (std::size_t alpha = 3; alpha < texture.pixels.size(); alpha += 4) texture.pixels[alpha] = 255;
    return texture;
}

rt::Texture FlatPicture(int width, int height)
{
    rt::Texture texture;
    texture.name = "flat";
    texture.width = width;
    texture.height = height;
    // The value 200 goes into the alpha bytes too. The cast makes the product a size_t: 512 x 384
    // x 4 = 786432 bytes.
    texture.pixels.assign(static_cast<std::size_t>(width) * height * 4, 200);
    return texture;
}

}  // namespace testing_support
