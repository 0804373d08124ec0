// A registry of per-frame callbacks for code that is not a component: each frame, after each
// frame's updates, and each physics step.
#pragma once

#include "module/frame/manager_base.h"
#include "runtime/core/delegate.h"

namespace arhunt {

class MonoManager : public ManagerBase<MonoManager> {
public:
    using Action = rt::Listener<>;

    void AddUpdateListener(Action action) { updateEvent.Add(std::move(action)); }
    void RemoveUpdateListener(const Action& action) { updateEvent.Remove(action); }
    void AddLateUpdateListener(Action action) { lateUpdateEvent.Add(std::move(action)); }
    void RemoveLateUpdateListener(const Action& action) { lateUpdateEvent.Remove(action); }
    void AddFixedUpdateListener(Action action) { fixedUpdateEvent.Add(std::move(action)); }
    void RemoveFixedUpdateListener(const Action& action) { fixedUpdateEvent.Remove(action); }

    void Update() override { updateEvent.Invoke(); }
    void LateUpdate() override { lateUpdateEvent.Invoke(); }
    void FixedUpdate() override { fixedUpdateEvent.Invoke(); }

private:
    rt::Delegate<> updateEvent;
    rt::Delegate<> lateUpdateEvent;
    rt::Delegate<> fixedUpdateEvent;
};

}  // namespace arhunt
