/*
 * Tests a position against two spheres with strict comparisons, so a point exactly on a radius
 * does not count as inside it.
 */
#include "module/play/scan_reach.h"

#include <glm/geometric.hpp>

namespace arhunt {

bool ProbesReach(const glm::vec3& nearProbe, const glm::vec3& farProbe, const glm::vec3& position, float scanDistanceStart,
                 float scanDistanceEnd)
{
    return glm::distance(farProbe, position) < scanDistanceEnd || glm::distance(nearProbe, position) < scanDistanceStart;
}

}  // namespace arhunt
