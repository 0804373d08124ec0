#include "check/pictures.h"

#include <opencv2/imgcodecs.hpp>

namespace check {

namespace {

unsigned Byte(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }
unsigned Word(const std::string& bytes, std::size_t at) { return Byte(bytes, at) << 8 | Byte(bytes, at + 1); }

std::optional<cv::Size> PngSize(const std::string& bytes)
{
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    const unsigned long width = static_cast<unsigned long>(Word(bytes, 16)) << 16 | Word(bytes, 18);
    const unsigned long height = static_cast<unsigned long>(Word(bytes, 20)) << 16 | Word(bytes, 22);
    if (width == 0 || height == 0 || width > 0x7fffffffUL || height > 0x7fffffffUL) return std::nullopt;
    return cv::Size(static_cast<int>(width), static_cast<int>(height));
}

// Walks the JPEG's segments to its frame header (any SOF marker but DHT, JPG and DAC).
std::optional<cv::Size> JpegSize(const std::string& bytes)
{
    if (bytes.size() < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (Byte(bytes, at) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(bytes, at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const unsigned length = Word(bytes, at + 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > bytes.size()) return std::nullopt;
            const int height = static_cast<int>(Word(bytes, at + 5)), width = static_cast<int>(Word(bytes, at + 7));
            if (width == 0 || height == 0) return std::nullopt;
            return cv::Size(width, height);
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

std::string Kilobytes(std::size_t bytes) { return std::to_string((bytes + 1023) / 1024) + " KB"; }

// Width and height from a PNG or JPEG header; none for other bytes.
std::optional<cv::Size> PictureSize(const std::string& bytes)
{
    if (auto size = PngSize(bytes)) return size;
    return JpegSize(bytes);
}

}  // namespace

std::optional<cv::Mat> FetchPicture(EventSource& source, const std::string& url, const std::string& answerPlace,
                                    const std::string& key, Findings& findings)
{
    const std::string place = source.FilePlace(url);
    const Fetched fetched = source.File(url);
    if (fetched.skipped) {
        findings.Add(Severity::Warning, "url-not-checked", answerPlace, key, "\"" + url + "\" is " + fetched.error);
        return std::nullopt;
    }
    if (!fetched.reached || fetched.status != 200) {
        findings.Add(Severity::Error, "picture-unreachable", place, key,
                     (fetched.reached ? "HTTP status " + std::to_string(fetched.status) : fetched.error) +
                         ": the module gets no picture from it");
        return std::nullopt;
    }
    const std::optional<cv::Size> size = PictureSize(fetched.body);
    if (!size) {
        findings.Add(Severity::Error, "picture-undecodable", place, key, "neither a PNG nor a JPEG picture");
        return std::nullopt;
    }
    if (static_cast<long long>(size->width) * size->height > kMaxPicturePixels) {
        findings.Add(Severity::Error, "picture-size", place, key,
                     std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels, more than " +
                         std::to_string(kMaxPicturePixels / 1'000'000) + " million: not decoded");
        return std::nullopt;
    }
    const cv::Mat bytes(1, static_cast<int>(fetched.body.size()), CV_8U, const_cast<char*>(fetched.body.data()));
    cv::Mat picture;
    try {
        // As the module decodes it: the stored rows, whatever orientation a photo says it has.
        picture = cv::imdecode(bytes, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
    } catch (const cv::Exception&) {
        picture.release();
    }
    if (picture.empty() || picture.size() != *size) {
        findings.Add(Severity::Error, "picture-undecodable", place, key, "the picture does not decode");
        return std::nullopt;
    }
    findings.Add(Severity::Info, "picture-size", place, key,
                 std::to_string(size->width) + " x " + std::to_string(size->height) + ", " + Kilobytes(fetched.body.size()));
    return picture;
}

void CheckPanelPictures(EventSource& source, const arhunt::EventConfig& c, const std::string& place, Findings& findings)
{
    const auto check = [&](const std::string& key, const std::optional<std::string>& url) {
        if (!url.value_or("").empty()) FetchPicture(source, *url, place, key, findings);
    };
    for (std::size_t i = 0; c.advertList && i < c.advertList->size(); ++i)
        check("result.advertList[" + std::to_string(i) + "].imageUrl", (*c.advertList)[i].imageUrl);
    for (std::size_t i = 0; c.timeOverTip && i < c.timeOverTip->size(); ++i)
        check("result.timeOverTip[" + std::to_string(i) + "].imageUrl", (*c.timeOverTip)[i].imageUrl);
    if (c.arViewWindow) check("result.arViewWindow.firstTipImageUrl", c.arViewWindow->firstTipImageUrl);
    if (c.noChanceTip) check("result.noChanceTip.imageUrl", c.noChanceTip->imageUrl);
    if (c.exitTip) check("result.exitTip.imageUrl", c.exitTip->imageUrl);
}

}  // namespace check
