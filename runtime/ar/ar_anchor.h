// An anchor keeps its scene object's world pose fixed in the tracking space: if a parent
// moves the object, the anchor puts it back each frame. Moving the object itself (changing
// its local pose) moves the anchor with it.
#pragma once

#include "runtime/ar/pose.h"
#include "runtime/core/component.h"

namespace rt {

class ARSystem;

class ARAnchor : public Behaviour {
public:
    const Pose& pose() const { return anchored; }
    TrackingState trackingState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The frame's step, run by the AR framework.
    void Hold();

private:
    void Capture();

    ARSystem* system = nullptr;
    Pose anchored;
    glm::vec3 lastLocalPosition{0.0f};
    glm::quat lastLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace rt
