#include "module/ui/ui_manager.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UIManager);

}  // namespace arhunt
