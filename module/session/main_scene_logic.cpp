/*
 * Registers MainSceneLogic as a component and defines none of its methods.
 */
#include "module/session/main_scene_logic.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(MainSceneLogic);

}  // namespace arhunt
