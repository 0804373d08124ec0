// Text in the demo pictures: Traditional Chinese and Latin lines drawn with one face of a
// FreeType font (Debian's Noto Sans CJK, whose face 3 is the Traditional Chinese one).
#pragma once

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/freetype.hpp>

namespace content {

struct FontFace {
    std::filesystem::path file = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    int index = 3;
};

class PictureText {
public:
    // Throws ContentError when the font cannot be read.
    explicit PictureText(const FontFace& face);

    // One line of UTF-8 text `height` pixels tall into a BGR picture, centred on `centre`;
    // with `outline` > 0 it is first drawn that much thicker in `outlineColour`.
    void Centred(cv::Mat& picture, const std::string& text, cv::Point centre, int height, cv::Scalar colour,
                 int outline = 0, cv::Scalar outlineColour = {}) const;
    // The same with the line's left end at `left` (its vertical centre on left.y).
    void Left(cv::Mat& picture, const std::string& text, cv::Point left, int height, cv::Scalar colour) const;

    cv::Size Measure(const std::string& text, int height) const;

private:
    cv::Ptr<cv::freetype::FreeType2> font;
};

}  // namespace content
