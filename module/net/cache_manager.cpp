#include "module/net/cache_manager.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(CacheManager);

}  // namespace arhunt
