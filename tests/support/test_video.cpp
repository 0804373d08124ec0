/*
 * Writes single-channel frames at 30 a second. The first frame fixes the video's size, so the list
 * must not be empty and later frames must match it; the const_cast only satisfies cv::Mat's
 * constructor, as writing reads the pixels.
 */
#include "support/test_video.h"

#include <stdexcept>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace testing_support {

void WriteVideo(const std::filesystem::path& file, const std::vector<rt::CameraFrame>& frames)
{
    if (frames.empty()) throw std::invalid_argument("a video needs frames");
    cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30,
                           cv::Size(frames.front().width, frames.front().height), false);
    if (!writer.isOpened()) throw std::runtime_error("cannot write " + file.string());
    for (const rt::CameraFrame& frame : frames)
        writer.write(cv::Mat(frame.height, frame.width, CV_8UC1, const_cast<std::uint8_t*>(frame.grey.data())));
}

}  // namespace testing_support
