// A short generated sound for test and demo models: a decaying tone, mono, as a 16-bit WAV
// or as Ogg Vorbis (which the runtime refuses; its tests show that).
#pragma once

#include "pack/file_bytes.h"

namespace pack {

enum class SoundFormat { Wav, Ogg };

Bytes MakeClickSound(float frequency = 880.0f, float seconds = 0.3f, int sampleRate = 22050,
                     SoundFormat format = SoundFormat::Wav);

}  // namespace pack
