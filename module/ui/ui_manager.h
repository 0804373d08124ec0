// The UI manager: the five layers, the tips node and the windows shown on them. Its own set-up comes with the window framework.
#pragma once

#include "module/frame/manager_base.h"

namespace arhunt {

class UIManager : public ManagerBase<UIManager> {};

}  // namespace arhunt
