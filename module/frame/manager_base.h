// The manager bases: ManagerBase<> is the common base of the managers on the boot object;
// ManagerBase<T> gives each manager type its static Instance, set by its Init. The boot object
// calls Init once on every manager attached to it, in attachment order.
#pragma once

#include "runtime/core/component.h"
#include "runtime/core/ref.h"

namespace arhunt {

template <class T = void>
class ManagerBase;

template <>
class ManagerBase<void> : public rt::Behaviour {
public:
    virtual void Init() {}
};

template <class T>
class ManagerBase : public ManagerBase<void> {
public:
    static inline rt::Ref<T> Instance;

    // Concrete managers call this first, so that Instance is set before their own set-up.
    void Init() override { Instance = static_cast<T*>(this); }
};

}  // namespace arhunt
