// The AR manager: the border with the host and the session identity. Before its first frame it
// opens the module's two lasting windows, the AR view and the title window, and closes them
// when destroyed. Its host bridge comes with the host issue.
#pragma once

#include "module/frame/manager_base.h"

namespace arhunt {

class ARManager : public ManagerBase<ARManager> {
public:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace arhunt
