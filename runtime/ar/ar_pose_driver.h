// Put on the AR camera's object: each frame its transform follows the device pose.
#pragma once

#include "runtime/core/component.h"

namespace rt {

class ARSystem;

class ARPoseDriver : public Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    ARSystem* system = nullptr;
};

}  // namespace rt
