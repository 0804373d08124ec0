#include "module/session/ar_manager.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(ARManager);

}  // namespace arhunt
