// The AR manager: the border with the host and the session identity. Before its first frame it
// opens the module's two lasting windows, the AR view and the title window, and closes them
// when destroyed. Its set-up from the host's session string comes with the host bridge.
#pragma once

#include <string>

#include "module/frame/manager_base.h"

namespace arhunt {

class ARManager : public ManagerBase<ARManager> {
public:
    // The signed-in user and the device, from the host's session string; empty until it arrives.
    std::string userId;
    std::string deviceId;

    void Start() override;
    void OnDestroy() override;
};

}  // namespace arhunt
