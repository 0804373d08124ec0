/*
 * Registers MonoManager as a component; its methods are all defined inline.
 */
#include "module/frame/mono_manager.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(MonoManager);

}  // namespace arhunt
