// Pictures the answers point at: each address answers, its bytes are a PNG or JPEG of a size
// the module can hold, and they decode. Decoding is OpenCV's; the size is read from the file's
// header first, so an oversized picture is refused before it is decoded.
#pragma once

#include <optional>

#include <opencv2/core.hpp>

#include "check/event_source.h"
#include "check/findings.h"
#include "module/records/event_config.h"

namespace check {

// No picture of more pixels than this is decoded (the module holds it as RGBA, 4 bytes a pixel).
inline constexpr long long kMaxPicturePixels = 40'000'000;

// The picture of `url` in BGR, or none after a finding. `key` locates the address in `answerPlace`.
std::optional<cv::Mat> FetchPicture(EventSource& source, const std::string& url, const std::string& answerPlace,
                                    const std::string& key, Findings& findings);

// Every panel picture of the configuration (adverts, result variants, first tip, dialogs).
void CheckPanelPictures(EventSource& source, const arhunt::EventConfig& configuration, const std::string& place,
                        Findings& findings);

}  // namespace check
