// The camera source of an app: the phone's camera frames as the app hands them over (NV21 or
// YUV_420_888, whose first plane is the luminance the vision backend reads) with the device pose
// the platform's AR gave last, kept until the frame loop takes the newest one. Frames come from
// the app's camera thread, the loop reads on its own thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "runtime/ar/camera_source.h"
#include "runtime/ar/pose.h"

namespace app {

class YuvCamera : public rt::CameraSource {
public:
    // `verticalFieldOfView` in degrees: the pinhole model of the frames that come.
    explicit YuvCamera(float verticalFieldOfView = 60.0f);

    // Why a frame of these sizes cannot be taken ("" when it can): the buffer must hold a
    // luminance plane of `height` rows `rowStride` bytes apart (the last one may end at `width`).
    // The chroma planes after it are not read.
    static std::string SizeProblem(std::size_t bytes, int width, int height, int rowStride);
    // Why a device pose cannot be taken ("" when it can): every number finite, the rotation a
    // quaternion of about unit length (it is normalised).
    static std::string PoseProblem(const rt::Pose& pose);
    // The device pose of the frames put from now on (the origin looking along z until then);
    // `pose` passed PoseProblem.
    void SetDevicePose(const rt::Pose& pose);
    // Keeps the luminance of a frame whose sizes passed SizeProblem.
    void Put(std::span<const std::uint8_t> yuv, int width, int height, int rowStride);

    bool NextFrame(rt::CameraFrame& frame) override;

private:
    float verticalFieldOfView;
    std::mutex lock;
    rt::CameraFrame latest;
    rt::Pose devicePose;
    bool fresh = false;
};

}  // namespace app
