// A short generated sound for test and demo models: a decaying tone as a 16-bit mono WAV.
#pragma once

#include "pack/file_bytes.h"

namespace pack {

Bytes MakeClickSound(float frequency = 880.0f, float seconds = 0.3f, int sampleRate = 22050);

}  // namespace pack
