// A decoded sound: interleaved float samples with their channel count and rate. Decoded from
// WAV bytes (PCM or float samples) by libsndfile; clips come from servers, so no other format
// reaches its decoders (docs/bundle-format.md).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rt {

class AudioClip {
public:
    std::string name;
    int channels = 1;
    int frequency = 44100;
    std::vector<float> samples;  // interleaved

    std::size_t frameCount() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Seconds.
    float length() const { return frequency > 0 ? static_cast<float>(frameCount()) / static_cast<float>(frequency) : 0.0f; }

    // Throws std::runtime_error with the reason when the bytes are not a WAV file of PCM or float
    // samples that libsndfile reads.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string name);
};

}  // namespace rt
