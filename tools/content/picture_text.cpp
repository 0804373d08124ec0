/*
 * Draws single lines of text into pictures with one font face, which the constructor loads or else
 * throws. The drawing methods call Measure first, because they are given the middle or left end of
 * a line while putText wants its bottom-left corner.
 */
#include "content/picture_text.h"

#include <opencv2/imgproc.hpp>

#include "content/content_error.h"

namespace content {

PictureText::PictureText(const FontFace& face) : font(cv::freetype::createFreeType2())
{
    if (!std::filesystem::is_regular_file(face.file)) throw ContentError("no font file " + face.file.string());
    try {
        font->loadFontData(face.file.string(), face.index);
    } catch (const cv::Exception& e) {
        throw ContentError("cannot read face " + std::to_string(face.index) + " of " + face.file.string() + ": " + e.what());
    }
}

cv::Size PictureText::Measure(const std::string& text, int height) const
{
    int baseline = 0;
    // Thickness -1 measures filled glyphs, so an outline is not counted and spills past this size.
    return font->getTextSize(text, height, -1, &baseline);
}

void PictureText::Centred(cv::Mat& picture, const std::string& text, cv::Point centre, int height, cv::Scalar colour,
                          int outline, cv::Scalar outlineColour) const
{
    const cv::Size size = Measure(text, height);
    // Text measuring 100 x 40 and centred on (200, 100) starts at (150, 120): y grows downward, so
    // adding half the height reaches the bottom.
    const cv::Point origin(centre.x - size.width / 2, centre.y + size.height / 2);
    // With bottomLeftOrigin the origin is the bottom left of the text box.
    if (outline > 0) font->putText(picture, text, origin, height, outlineColour, outline, cv::LINE_AA, true);
    font->putText(picture, text, origin, height, colour, -1, cv::LINE_AA, true);
}

void PictureText::Left(cv::Mat& picture, const std::string& text, cv::Point left, int height, cv::Scalar colour) const
{
    const cv::Size size = Measure(text, height);
    font->putText(picture, text, cv::Point(left.x, left.y + size.height / 2), height, colour, -1, cv::LINE_AA, true);
}

}  // namespace content
