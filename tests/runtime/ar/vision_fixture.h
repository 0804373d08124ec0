// The AR fixture with the vision backend looking through a simulated camera at the origin, and
// what its tests measure: poses of pictures facing the camera, and how far a reported pose puts
// a picture's corners from where they are in the frame.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "ar_fixture.h"

namespace ar_test {

// A picture standing upright, facing a camera at the origin that looks along z, turned about
// the vertical by `yawDegrees` and tipped back by `tiltDegrees`.
inline rt::Pose Facing(glm::vec3 position, float yawDegrees = 0.0f, float tiltDegrees = 0.0f)
{
    const glm::quat upright = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    const glm::quat turned = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(tiltDegrees), glm::vec3(1, 0, 0));
    return {position, turned * upright};
}

// Where the camera with intrinsics `k` shows point `p` (camera space: x right, y up, z ahead).
inline glm::vec2 ToFramePixel(const rt::CameraIntrinsics& k, glm::vec3 p)
{
    return {k.fx * p.x / p.z + k.cx, -k.fy * p.y / p.z + k.cy};
}

inline float AngleDegrees(const glm::quat& a, const glm::quat& b)
{
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// The search made within the frame that asks for it, so that a frame's answer does not depend
// on how fast the search thread was (search_thread_test.cpp tests that thread).
inline rt::VisionSettings SearchWithinFrame()
{
    rt::VisionSettings settings;
    settings.searchOffMainLoop = false;
    return settings;
}

class VisionFixture : public ARFixture {
protected:
    void SetUp() override
    {
        camera = std::make_shared<rt::SimulatedCamera>();
        backend = std::make_shared<rt::VisionBackend>(camera, SearchWithinFrame());
        Install(backend);
    }

    // The largest distance, in frame pixels, between the corners of a picture `size` metres
    // large at `reported` and at `truth`.
    float CornerError(const rt::Pose& reported, const rt::Pose& truth, glm::vec2 size) const
    {
        const rt::CameraIntrinsics k = camera->intrinsics();
        const rt::Pose& device = camera->devicePose;
        const auto project = [&](const rt::Pose& pose, glm::vec3 corner) {
            const glm::vec3 local = glm::inverse(device.rotation) * (pose.position + pose.rotation * corner - device.position);
            return ToFramePixel(k, local);
        };
        float largest = 0.0f;
        for (const glm::vec2 sign : {glm::vec2(-1, 1), glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, -1)}) {
            const glm::vec3 corner(sign.x * size.x * 0.5f, 0.0f, sign.y * size.y * 0.5f);
            largest = std::max(largest, glm::distance(project(reported, corner), project(truth, corner)));
        }
        return largest;
    }

    std::shared_ptr<rt::SimulatedCamera> camera;
    std::shared_ptr<rt::VisionBackend> backend;
};

}  // namespace ar_test
