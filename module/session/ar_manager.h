// The AR manager: the border with the host and the session identity. Its own set-up comes with the host bridge.
#pragma once

#include "module/frame/manager_base.h"

namespace arhunt {

class ARManager : public ManagerBase<ARManager> {};

}  // namespace arhunt
