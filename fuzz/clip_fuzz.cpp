// Sound clips from bundles: the clip decoder.
#include <stdexcept>

#include "fuzz_support.h"
#include "runtime/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        rt::AudioClip::Decode(fuzz::Input(data, size), "fuzz");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
