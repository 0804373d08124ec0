// The localization manager; this build leaves the localization layer inert.
#pragma once

#include "module/frame/manager_base.h"

namespace arhunt {

class LocalizationManager : public ManagerBase<LocalizationManager> {};

}  // namespace arhunt
