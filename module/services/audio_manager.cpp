#include "module/services/audio_manager.h"

#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(AudioManager);

}  // namespace arhunt
