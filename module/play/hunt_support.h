// Small steps the hunt's operations share: the event id as the beacon's category, and numbers
// as the log lines print them.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace arhunt {

std::string EventId();
// "640" for 640.0, "0.25" for 0.25.
std::string NumberText(float value);
// "(x, y, z)" with two decimals.
std::string PointText(const glm::vec3& point);

}  // namespace arhunt
