/*
 * Converts between Euler angles in degrees and quaternions by way of a YXZ rotation matrix.
 */
#include "runtime/math/euler.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

namespace rt {

glm::quat EulerToQuat(glm::vec3 degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

glm::vec3 QuatToEuler(const glm::quat& rotation)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(rotation), yaw, pitch, roll);
    const glm::vec3 degrees = glm::degrees(glm::vec3(pitch, yaw, roll));
    // Negative angles wrap into range: -90 becomes 270, while 30 stays 30.
    return glm::mod(degrees + 360.0f, 360.0f);
}

}  // namespace rt
