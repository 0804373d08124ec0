// A colour gradient: colour keys (RGBA, 0 to 1) at times from 0 to 1, blended linearly between
// neighbouring keys and held beyond the first and the last. No key: white.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace rt {

struct GradientKey {
    glm::vec4 color{1.0f};
    float time = 0.0f;
};

struct Gradient {
    std::vector<GradientKey> colorKeys;  // in time order

    glm::vec4 Evaluate(float time) const;
    // [{"color": colour, "time": t}, ...]; throws std::runtime_error on a malformed key.
    static Gradient FromJson(const nlohmann::json& keys);
};

}  // namespace rt
