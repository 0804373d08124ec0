#include "app/yuv_camera.h"

#include <cmath>
#include <cstring>

namespace app {

namespace {

// Larger than any phone camera gives; keeps a wrong size from asking for gigabytes.
constexpr int kMaxSide = 8192;

}  // namespace

YuvCamera::YuvCamera(float fieldOfView) : verticalFieldOfView(fieldOfView) {}

std::string YuvCamera::SizeProblem(std::size_t bytes, int width, int height, int rowStride)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return "the frame size " + std::to_string(width) + " x " + std::to_string(height) +
               " is not between 1 and " + std::to_string(kMaxSide);
    if (rowStride < width)
        return "the row stride " + std::to_string(rowStride) + " is less than the width " + std::to_string(width);
    const std::size_t luminance = static_cast<std::size_t>(rowStride) * (height - 1) + width;
    if (bytes < luminance)
        return "the buffer holds " + std::to_string(bytes) + " bytes, fewer than the " + std::to_string(luminance) +
               " of a " + std::to_string(width) + " x " + std::to_string(height) + " luminance plane with row stride " +
               std::to_string(rowStride);
    return {};
}

void YuvCamera::Put(std::span<const std::uint8_t> yuv, int width, int height, int rowStride)
{
    std::lock_guard guard(lock);
    latest.width = width;
    latest.height = height;
    latest.grey.resize(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        std::memcpy(latest.grey.data() + static_cast<std::size_t>(row) * width,
                    yuv.data() + static_cast<std::size_t>(row) * rowStride, width);
    const float focal = 0.5f * height / std::tan(verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
    latest.intrinsics = {focal, focal, 0.5f * width, 0.5f * height};
    fresh = true;
}

bool YuvCamera::NextFrame(rt::CameraFrame& frame)
{
    std::lock_guard guard(lock);
    if (!fresh) return false;
    frame = latest;
    fresh = false;
    return true;
}

}  // namespace app
