// Euler angles in degrees as the scene data gives them: a rotation about z, then x, then y
// (roll, pitch, yaw), the convention of the runtime's left-handed, y-up world.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rt {

glm::quat EulerToQuat(glm::vec3 degrees);
// Angles from 0 up to 360 degrees.
glm::vec3 QuatToEuler(const glm::quat& rotation);

}  // namespace rt
