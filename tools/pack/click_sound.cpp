/*
 * Computes a fading sine tone and has libsndfile encode it into memory. MakeClickSound opens a
 * write handle on a MemorySink, and the five callbacks work on that sink's bytes and position. The
 * sink must outlive the handle, and its bytes are complete only after sf_close.
 */
#include "pack/click_sound.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "pack/pack_error.h"

namespace pack {
namespace {

// libsndfile writes into memory through these callbacks.
struct MemorySink {
    Bytes bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemorySink*>(user)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    auto* sink = static_cast<MemorySink*>(user);
    // SEEK_SET uses the offset as it is. With 100 bytes held, SEEK_END and -10 gives 90. A target
    // past the end is allowed; a later Write fills the gap with zeros.
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target += sink->position;
    if (whence == SEEK_END) target += Length(user);
    if (target < 0) return -1;
    sink->position = target;
    return target;
}

sf_count_t Read(void* destination, sf_count_t count, void* user)
{
    auto* sink = static_cast<MemorySink*>(user);
    // The clamp gives 0 at or beyond the end, which tells libsndfile there is no more data.
    const sf_count_t n = std::clamp<sf_count_t>(Length(user) - sink->position, 0, count);
    std::memcpy(destination, sink->bytes.data() + sink->position, static_cast<std::size_t>(n));
    sink->position += n;
    return n;
}

sf_count_t Write(const void* source, sf_count_t count, void* user)
{
    auto* sink = static_cast<MemorySink*>(user);
    const auto end = static_cast<std::size_t>(sink->position + count);
    // Grows but does not shrink, so libsndfile can go back and rewrite a header without losing the
    // samples after it.
    if (end > sink->bytes.size()) sink->bytes.resize(end);
    std::memcpy(sink->bytes.data() + sink->position, source, static_cast<std::size_t>(count));
    sink->position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemorySink*>(user)->position; }

}  // namespace

Bytes MakeClickSound(float frequency, float seconds, int sampleRate, SoundFormat format)
{
    // The defaults give 0.3 * 22050 = 6615 frames.
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(sampleRate));
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // Dividing by the length makes the fade fit any duration: the level falls from 0.5 to 0.5
        // * e^-8, about 0.0002, so the end is not heard as a cut.
        samples[i] = 0.5f * std::exp(-8.0f * t / seconds) * std::sin(glm::two_pi<float>() * frequency * t);
    }
    MemorySink sink;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = format == SoundFormat::Ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!sound) throw PackError(std::string("cannot encode the click sound: ") + sf_strerror(nullptr));
    const sf_count_t written = sf_writef_float(sound, samples.data(), static_cast<sf_count_t>(frames));
    // Closing comes before the check so that the handle is released on both paths.
    sf_close(sound);
    if (written != static_cast<sf_count_t>(frames)) throw PackError("cannot encode the click sound");
    return std::move(sink.bytes);
}

}  // namespace pack
