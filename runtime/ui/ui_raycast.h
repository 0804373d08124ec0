// The order in which UI elements are drawn, and the element the pointer hits: the topmost
// (last drawn) active, enabled graphic with raycastTarget whose rectangle holds the point.
// See Canvas for the order.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "runtime/ui/graphic.h"

namespace rt {

class Application;

// The active graphics of the application's scenes (active scene first), bottom to top.
std::vector<Graphic*> GraphicsInDrawOrder(Application& app);

// The topmost graphic under `screenPoint` that receives the pointer, or null.
Graphic* RaycastUI(Application& app, glm::vec2 screenPoint);

}  // namespace rt
