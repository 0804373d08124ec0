// Small steps the hunt's operations share: numbers as the log lines print them.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace arhunt {

// "640" for 640.0, "0.25" for 0.25.
std::string NumberText(float value);
// "(x, y, z)" with two decimals.
std::string PointText(const glm::vec3& point);

}  // namespace arhunt
