// A reference image the tracker has found: the scene object it sits on follows the picture's
// pose (centre of the picture; local x along its width, z towards its top, y out of its face).
#pragma once

#include <glm/glm.hpp>

#include "runtime/ar/pose.h"
#include "runtime/ar/reference_image_library.h"
#include "runtime/core/component.h"

namespace rt {

class ARTrackedImage : public Component {
public:
    ReferenceImage referenceImage;
    TrackingState trackingState = TrackingState::None;
    glm::vec2 size() const { return referenceImage.size; }
};

}  // namespace rt
