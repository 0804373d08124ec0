#include "module/session/answer_bounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "module/frame/logger.h"

namespace arhunt {
namespace {

template <class T>
T Hold(std::string_view what, T value, T lowest, T highest)
{
    const T held = std::clamp(value, lowest, highest);
    if (held != value) {
        Logger::Log("answer: " + std::string(what) + " " + std::to_string(value) + " lies outside " + std::to_string(lowest) +
                    ".." + std::to_string(highest) + "; taken as " + std::to_string(held));
    }
    return held;
}

}  // namespace

int Bounded(std::string_view what, int value, int lowest, int highest)
{
    return Hold(what, value, lowest, highest);
}

double Bounded(std::string_view what, double value, double lowest, double highest)
{
    // A JSON number is finite, but a record may be made otherwise; NaN is taken as the lowest.
    if (std::isnan(value)) value = lowest;
    return Hold(what, value, lowest, highest);
}

}  // namespace arhunt
