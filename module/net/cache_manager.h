// The resource cache for trigger images, panel pictures and model bundles. Its own set-up comes with the cache.
#pragma once

#include "module/frame/manager_base.h"

namespace arhunt {

class CacheManager : public ManagerBase<CacheManager> {};

}  // namespace arhunt
