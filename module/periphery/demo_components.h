// Two components a scene may carry for its own set-up: TestAudio and TimerDemo (a mono
// singleton). Neither has behaviour of its own.
#pragma once

#include "module/frame/singletons.h"
#include "runtime/core/component.h"

namespace arhunt {

class TestAudio : public rt::Behaviour {};

class TimerDemo : public MonoSingleton<TimerDemo> {};

}  // namespace arhunt
