// The door animations: optional scene components that, turned towards the camera, play their
// motion for a fixed number of updates at the target frame rate, then hide and destroy their
// object and raise EnterDoorEvent (Door) or OutDoorEvent (DoorOut). Nothing in the module makes
// them; a scene that wants the doors carries them.
#pragma once

#include "runtime/core/component.h"

namespace arhunt {

class Door : public rt::Behaviour {
public:
    int frames = 0;
    float speed = 1.2f;
    float scale = 0.1f;

    void Start() override;
    // Idle for two updates; scale 1 from the third; moves forward from 3 seconds' worth of
    // updates on, a little faster each update; ends after 6 seconds' worth.
    void Update() override;
};

class DoorOut : public rt::Behaviour {
public:
    int frames = 0;
    float speed = 1.2f;

    // Idle for two updates; backs away, faster each update, for the first second's worth of
    // updates; ends after 4 seconds' worth.
    void Update() override;
};

}  // namespace arhunt
