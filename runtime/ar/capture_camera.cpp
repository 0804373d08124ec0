/*
 * Reads pictures through cv::VideoCapture and delivers each as a packed greyscale frame with
 * pinhole intrinsics. The two factories construct a camera only once its capture has opened, so
 * NextFrame relies on an opened video.
 */
#include "runtime/ar/capture_camera.h"

#include <cmath>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "runtime/core/platform_log.h"

namespace rt {

// Holds the OpenCV objects so the header needs none of them; the two Mats are kept between frames.
struct CaptureCamera::Capture {
    cv::VideoCapture video;
    cv::Mat picture, grey;
};

CaptureCamera::CaptureCamera(std::unique_ptr<Capture> capture, bool loop, float verticalFieldOfView)
    : capture(std::move(capture)), loop(loop), verticalFieldOfView(verticalFieldOfView)
{
}

// Defined here, where Capture is complete, because unique_ptr needs the full type to delete it.
CaptureCamera::~CaptureCamera() = default;

std::unique_ptr<CaptureCamera> CaptureCamera::OpenFile(const std::filesystem::path& file, bool loop,
                                                       float verticalFieldOfView)
{
    auto capture = std::make_unique<Capture>();
    // Named backends: letting OpenCV try each in turn probes USB cameras for a missing file.
    if (!std::filesystem::is_regular_file(file) || !capture->video.open(file.string(), cv::CAP_FFMPEG)) {
        PlatformLog::Write("AR: the video \"" + file.string() + "\" cannot be opened");
        return nullptr;
    }
    // Plain new, since make_unique cannot reach the private constructor.
    return std::unique_ptr<CaptureCamera>(new CaptureCamera(std::move(capture), loop, verticalFieldOfView));
}

std::unique_ptr<CaptureCamera> CaptureCamera::OpenDevice(int index, float verticalFieldOfView)
{
    auto capture = std::make_unique<Capture>();
    if (!capture->video.open(index, cv::CAP_V4L2)) {
        PlatformLog::Write("AR: the camera device " + std::to_string(index) + " cannot be opened");
        return nullptr;
    }
    return std::unique_ptr<CaptureCamera>(new CaptureCamera(std::move(capture), false, verticalFieldOfView));
}

bool CaptureCamera::NextFrame(CameraFrame& frame)
{
    cv::VideoCapture& video = capture->video;
    // When a looping file ends, it is rewound and read once more. If that fails too, the result is
    // false and `frame` is left as it was.
    if (!video.read(capture->picture) && !(loop && video.set(cv::CAP_PROP_POS_FRAMES, 0) && video.read(capture->picture)))
        return false;
    if (capture->picture.channels() == 1)
        capture->grey = capture->picture;
    else
        cv::cvtColor(capture->picture, capture->grey, capture->picture.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);

    const cv::Mat& grey = capture->grey;
    frame.width = grey.cols;
    frame.height = grey.rows;
    frame.grey.resize(grey.total());
    // Copied row by row because a Mat's rows may be padded, while frame.grey is packed.
    for (int row = 0; row < grey.rows; ++row)
        std::copy_n(grey.ptr<std::uint8_t>(row), grey.cols, frame.grey.data() + static_cast<std::size_t>(row) * grey.cols);
    // Half the height spans half the field of view: 480 rows at 60 degrees give 240 / tan(30°),
    // about 416 pixels. Using it for both axes assumes square pixels.
    const float f = 0.5f * static_cast<float>(grey.rows) / std::tan(glm::radians(verticalFieldOfView) * 0.5f);
    frame.intrinsics = {f, f, 0.5f * static_cast<float>(grey.cols), 0.5f * static_cast<float>(grey.rows)};
    frame.devicePose = {};
    return true;
}

}  // namespace rt
