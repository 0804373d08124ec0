/*
 * Formats numbers for the log in fixed buffers, where snprintf cuts a long text instead of
 * overrunning.
 */
#include "module/play/hunt_support.h"

#include <cstdio>

namespace arhunt {

std::string NumberText(float value)
{
    char text[48];
    // %g keeps six significant digits: 1234567 becomes 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string PointText(const glm::vec3& point)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(point.x), static_cast<double>(point.y),
                  static_cast<double>(point.z));
    return text;
}

}  // namespace arhunt
