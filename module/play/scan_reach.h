// When the play loop's scan puts a model in view: the near and far probes on the camera ray,
// at the pattern's start and end distances, each with its radius. The play loop and
// arhunt-check's reach finding ask the same rule.
#pragma once

#include <glm/vec3.hpp>

namespace arhunt {

// Radii around the near and far probes, metres.
inline constexpr float kScanDistanceStart = 0.5f;
inline constexpr float kScanDistanceEnd = 0.6f;

// Whether a model at `position` is in view of probes at `nearProbe` and `farProbe`.
bool ProbesReach(const glm::vec3& nearProbe, const glm::vec3& farProbe, const glm::vec3& position,
                 float scanDistanceStart = kScanDistanceStart, float scanDistanceEnd = kScanDistanceEnd);

}  // namespace arhunt
