// The base of scene controllers that listen on the event bus: they register their listeners
// before their first frame and keep the connections in the component's `listeners`, so the
// listeners end with the controller.
#pragma once

#include "module/frame/singletons.h"

namespace arhunt {

template <class T>
class LogicManagerBase : public SingletonMono<T> {
public:
    virtual void RegisterEventListener() = 0;
    virtual void CancelEventListener() { this->listeners.Clear(); }

    // A controller with its own first-frame step calls this first.
    void Start() override { RegisterEventListener(); }
    void OnDestroy() override { CancelEventListener(); }
};

}  // namespace arhunt
