// Small steps the hunt's operations share: handing a job to the main-thread queue on behalf of
// the controller (dropped if the controller is gone by then), the event id as the beacon's
// category, and numbers as the log lines print them.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace arhunt {

class MainSceneLogic;

void HandJob(MainSceneLogic& owner, std::function<void(MainSceneLogic&)> job);
std::string EventId();
// "640" for 640.0, "0.25" for 0.25.
std::string NumberText(float value);
// "(x, y, z)" with two decimals.
std::string PointText(const glm::vec3& point);

}  // namespace arhunt
