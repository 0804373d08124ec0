// Two components that show the kit in use, each acting once before its first frame:
// DIPExample swaps the storage behind IStorage; IOCExample connects through IBluetoothManager.
#pragma once

#include "runtime/core/component.h"

namespace arhunt {

class DIPExample : public rt::Behaviour {
public:
    void Start() override;
};

class IOCExample : public rt::Behaviour {
public:
    void Start() override;
};

}  // namespace arhunt
