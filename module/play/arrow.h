// The direction pointer: it keeps the words for where its target lies (front or back, left or
// right of the pointer's forward axis) and counts whole seconds since it was last retargeted;
// the tips read them from the pointer the session controller holds. Placed in the scene, it binds
// itself to the session controller before its first frame if the controller has no pointer.
#pragma once

#include <string>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"
#include "runtime/ui/text.h"

namespace arhunt {

class Arrow : public rt::Behaviour {
public:
    rt::Ref<rt::SceneObject> LookTarget;
    float totalTime = 0.0f;
    // Set in the scene; the logic does not use them.
    rt::Ref<rt::Text> dirText;
    rt::Ref<rt::SceneObject> arrowObject;

    int targetNum = 0;
    int second = 0;
    std::string direction;
    std::string relativePos;

    void SetTarget(rt::SceneObject* target) { LookTarget = target; }
    // Restarts the count of seconds.
    void SetTargetName(int n)
    {
        targetNum = n;
        second = 0;
    }
    int getTargetName() const { return targetNum; }

    void Start() override;
    void LateUpdate() override;
};

}  // namespace arhunt
