/*
 * Evaluates one keyframe curve by finding the two keys around a time and blending between them.
 */
#include "runtime/render/animation_curves.h"

#include <algorithm>

namespace rt {

glm::vec4 TransformCurve::Sample(float time) const
{
    if (times.empty() || values.size() != times.size()) return glm::vec4(0.0f);
    if (!(time > times.front())) return values.front();  // also a nan time
    if (time >= times.back()) return values.back();
    // The checks above leave a time strictly between the first and last keys, so prev and next
    // both exist: with keys at 0, 1 and 3, time 2 gives next 2, prev 1 and f 0.5.
    const auto next = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const std::size_t prev = next - 1;
    if (step) return values[prev];
    const float span = times[next] - times[prev];
    const float f = span > 0.0f ? (time - times[prev]) / span : 0.0f;
    if (property != Property::Rotation) return glm::mix(values[prev], values[next], f);
    const auto& a = values[prev];
    const auto& b = values[next];
    const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), f);
    return {q.x, q.y, q.z, q.w};
}

}  // namespace rt
