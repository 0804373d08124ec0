// A position and rotation in the tracking space (world axes: x right, y up, z forward,
// left-handed, metres), and how sure the AR framework is of a trackable's pose.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rt {

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Tracking: seen and followed this frame. Limited: known but not followed now (out of view, or
// beyond the number of moving images followed); its pose is the last one seen. None: not known.
enum class TrackingState { None, Limited, Tracking };

}  // namespace rt
