// The keyframes of a template's clips: per clip, curves that move the position, rotation or
// scale of the animator's object or of a descendant (named by its path from the animator's
// object, "" for the object itself). Shared, unchanged, by every copy of the template.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rt {

struct TransformCurve {
    enum class Property { Position, Rotation, Scale };

    std::string path;
    Property property = Property::Position;
    bool step = false;          // hold each key until the next; otherwise interpolate
    std::vector<float> times;   // ascending
    std::vector<glm::vec4> values;  // xyz (w unused), or a rotation as x, y, z, w

    // The value at `time`, held at the first and last keys outside them.
    glm::vec4 Sample(float time) const;
};

struct AnimationCurves {
    std::map<std::string, std::vector<TransformCurve>, std::less<>> byClip;
};

}  // namespace rt
