// Where the vision backend's pictures come from: each frame a greyscale image with the pinhole
// intrinsics of the camera that took it and, where the source knows it, the device pose.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/ar/pose.h"

namespace rt {

// Pinhole model in pixels, image rows from the top: u = fx * x / z + cx, v = fy * y / z + cy,
// for a point (x right, y down, z forward) in front of the camera.
struct CameraIntrinsics {
    float fx = 0.0f, fy = 0.0f, cx = 0.0f, cy = 0.0f;
};

struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;  // width * height, rows from the top
    CameraIntrinsics intrinsics;
    // The device (camera) pose in the tracking space; a source that cannot know it keeps the
    // device at the origin looking along z.
    Pose devicePose;
};

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // Fills `frame` with the next picture; false when none is available this frame.
    virtual bool NextFrame(CameraFrame& frame) = 0;
};

}  // namespace rt
