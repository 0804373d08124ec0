// The audio manager: background music and effect players. Its own set-up comes with the audio service.
#pragma once

#include "module/frame/manager_base.h"

namespace arhunt {

class AudioManager : public ManagerBase<AudioManager> {};

}  // namespace arhunt
