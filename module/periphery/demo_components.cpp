/*
 * Registers two plain components so that a scene can carry them.
 */
#include "module/periphery/demo_components.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(TestAudio);
RT_REGISTER_COMPONENT(TimerDemo);

}  // namespace arhunt
