// The example service of the container example: connecting only logs that it connected.
#pragma once

namespace arhunt {

class IBluetoothManager {
public:
    virtual ~IBluetoothManager() = default;
    virtual void Connect() = 0;
};

class BluetoothManager : public IBluetoothManager {
public:
    void Connect() override;
};

}  // namespace arhunt
