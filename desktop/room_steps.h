// Scenario steps of the room the simulated camera shows: posters hung at given poses, the
// device's pose (look at once, turn, walk or face a model over time), and taps on the hunt's models by their
// place (docs/scenario.md).
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "desktop/scenario.h"
#include "runtime/ar/simulated_camera.h"

namespace desktop {

// Whether `data` is one of the room's steps ("poster", "look", "turn", "walk", "face", "tapModel").
bool IsRoomStep(const nlohmann::json& data);
// Checks the step and keeps it whole in the step's args (its action name in text); throws
// std::runtime_error naming what is wrong.
ScenarioStep ReadRoomStep(const nlohmann::json& data);

// Runs a room step: `frame` runs one frame of `dt` seconds (for turns and walks). Throws
// std::runtime_error when it cannot be done.
void RunRoomStep(const ScenarioStep& step, rt::SimulatedCamera* camera, float dt, const std::function<void()>& frame);

// Turns the device as a drag of `pixels` in a window does (x right, y down): a quarter of a
// degree a pixel, pitch kept within 80 degrees up or down.
void LookAround(rt::SimulatedCamera& camera, glm::vec2 pixels);

}  // namespace desktop
