/*
 * Holds the newest camera picture as packed grey rows, with its intrinsics and device pose, until
 * NextFrame() hands it over. Put() and SetDevicePose() do not check their input: callers first ask
 * SizeProblem() and PoseProblem(), where an empty string means it is fine. A picture that comes
 * before the last was taken replaces it.
 */
#include "app/yuv_camera.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

namespace app {

namespace {

// Larger than any phone camera gives; keeps a wrong size from asking for gigabytes.
constexpr int kMaxSide = 8192;
// How far a rotation's length may be from 1: a platform's quaternion in single precision is
// within 1e-6; one further off is not a rotation at all (a wrong order of components, degrees).
constexpr float kUnitTolerance = 1e-3f;

}  // namespace

YuvCamera::YuvCamera(float fieldOfView) : verticalFieldOfView(fieldOfView) {}

std::string YuvCamera::SizeProblem(std::size_t bytes, int width, int height, int rowStride)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return "the frame size " + std::to_string(width) + " x " + std::to_string(height) +
               " is not between 1 and " + std::to_string(kMaxSide);
    if (rowStride < width)
        return "the row stride " + std::to_string(rowStride) + " is less than the width " + std::to_string(width);
    // The last row needs no padding: 640 x 480 with stride 704 takes 704 * 479 + 640 = 337,856
    // bytes. Colour data after the luminance is not required.
    const std::size_t luminance = static_cast<std::size_t>(rowStride) * (height - 1) + width;
    if (bytes < luminance)
        return "the buffer holds " + std::to_string(bytes) + " bytes, fewer than the " + std::to_string(luminance) +
               " of a " + std::to_string(width) + " x " + std::to_string(height) + " luminance plane with row stride " +
               std::to_string(rowStride);
    return {};
}

std::string YuvCamera::PoseProblem(const rt::Pose& pose)
{
    const float numbers[] = {pose.position.x, pose.position.y, pose.position.z,
                             pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w};
    // Must precede the length test, whose comparison is false for NaN and would let it pass.
    for (const float number : numbers)
        if (!std::isfinite(number)) return "the device pose has a number that is not finite";
    const float length = glm::length(pose.rotation);
    if (std::abs(length - 1.0f) > kUnitTolerance)
        return "the device rotation (" + std::to_string(pose.rotation.x) + ", " + std::to_string(pose.rotation.y) + ", " +
               std::to_string(pose.rotation.z) + ", " + std::to_string(pose.rotation.w) + ") has length " +
               std::to_string(length) + ", not 1";
    return {};
}

void YuvCamera::SetDevicePose(const rt::Pose& pose)
{
    std::lock_guard guard(lock);
    // Removes the small length error that PoseProblem() tolerates.
    devicePose = {pose.position, glm::normalize(pose.rotation)};
}

void YuvCamera::Put(std::span<const std::uint8_t> yuv, int width, int height, int rowStride)
{
    std::lock_guard guard(lock);
    latest.width = width;
    latest.height = height;
    latest.grey.resize(static_cast<std::size_t>(width) * height);
    // Drops the padding: row r moves from r * rowStride to r * width.
    for (int row = 0; row < height; ++row)
        std::memcpy(latest.grey.data() + static_cast<std::size_t>(row) * width,
                    yuv.data() + static_cast<std::size_t>(row) * rowStride, width);
    // Half the height over the tangent of half the angle: 480 rows at 90 degrees give a focal
    // length of 240 pixels.
    const float focal = 0.5f * height / std::tan(verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
    latest.intrinsics = {focal, focal, 0.5f * width, 0.5f * height};
    // The pose is fixed here, so it has to be set before the picture it belongs to.
    latest.devicePose = devicePose;
    fresh = true;
}

bool YuvCamera::NextFrame(rt::CameraFrame& frame)
{
    std::lock_guard guard(lock);
    // Each picture is given out once; until the next Put(), `frame` is left untouched.
    if (!fresh) return false;
    frame = latest;
    fresh = false;
    return true;
}

}  // namespace app
