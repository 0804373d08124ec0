// A camera source on OpenCV's video capture: a video file (played once or in a loop) or a
// camera device by its index. Its intrinsics come from a vertical field of view; it cannot
// know the device pose, so the device stays at the origin looking along z.
#pragma once

#include <filesystem>
#include <memory>

#include "runtime/ar/camera_source.h"

namespace rt {

class CaptureCamera : public CameraSource {
public:
    ~CaptureCamera() override;

    // Null (and a logged reason) when the file or the device cannot be opened.
    static std::unique_ptr<CaptureCamera> OpenFile(const std::filesystem::path& file, bool loop,
                                                   float verticalFieldOfView = 60.0f);
    static std::unique_ptr<CaptureCamera> OpenDevice(int index, float verticalFieldOfView = 60.0f);

    // False at the end of a file that does not loop, or when the device gives no picture.
    bool NextFrame(CameraFrame& frame) override;

private:
    struct Capture;
    CaptureCamera(std::unique_ptr<Capture> capture, bool loop, float verticalFieldOfView);

    std::unique_ptr<Capture> capture;
    bool loop;
    float verticalFieldOfView;
};

}  // namespace rt
