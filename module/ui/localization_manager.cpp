#include "module/ui/localization_manager.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(LocalizationManager);

}  // namespace arhunt
