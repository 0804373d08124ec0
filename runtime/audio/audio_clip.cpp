/*
 * Turns the bytes of a WAV file into interleaved float samples and registers that decoder for .wav
 * resources. Decode first looks at the container's signature, then lets libsndfile read the bytes
 * through a MemoryFile and its callbacks, and checks the reported format and counts before it
 * allocates the samples. The MemoryFile lives on Decode's stack and only views the bytes, so the
 * libsndfile handle must not outlive that call.
 */
#include "runtime/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "runtime/core/resources.h"
#include "runtime/device/files.h"

namespace rt {
namespace {

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    // Stays between 0 and the number of bytes: Seek refuses a target outside and Read stops at the
    // end.
    sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = Length(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target += file->position;
    if (whence == SEEK_END) target += size;
    if (target < 0 || target > size) return -1;
    file->position = target;
    return target;
}

sf_count_t Read(void* destination, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    // With 100 bytes and the position at 96, a request for 12 yields 4; at the end it yields 0,
    // which tells libsndfile there is no more.
    const sf_count_t available = Length(user) - file->position;
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
    std::memcpy(destination, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// A RIFF container holding a WAVE form; checked before libsndfile sees the bytes, so that none of
// its other decoders (Ogg Vorbis among them) ever reads a downloaded clip.
bool IsWave(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE");
}

bool IsPlainSamples(int format)
{
    // The container and byte-order bits are masked off, so the sample encoding alone decides;
    // compressed ones such as ADPCM fall to the default.
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: return true;
    default: return false;
    }
}

// The variable exists for its initialiser, which registers the loader during static
// initialisation.
[[maybe_unused]] const bool audioLoader =
    Resources::RegisterLoader<AudioClip>({".wav"}, [](const std::filesystem::path& file) {
        auto bytes = Files::ReadAllBytes(file);
        if (!bytes) throw std::runtime_error("cannot read " + file.string());
        return AudioClip::Decode(*bytes, file.stem().string());
    });

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::uint8_t> bytes, std::string name)
{
    if (!IsWave(bytes)) throw std::runtime_error("audio clip " + name + ": not a WAV file");
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
    // A failed open leaves no handle to ask, so the null one fetches libsndfile's last open error.
    if (!sound) throw std::runtime_error("audio clip " + name + ": " + sf_strerror(nullptr));
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = info.channels;
    clip->frequency = info.samplerate;
    // The division further down needs a positive channel count.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(sound);
        throw std::runtime_error("audio clip " + clip->name + ": no channels or rate");
    }
    const int container = info.format & SF_FORMAT_TYPEMASK;
    if ((container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) || !IsPlainSamples(info.format)) {
        sf_close(sound);
        throw std::runtime_error("audio clip " + clip->name + ": not PCM or float samples");
    }
    // Every sample takes at least a byte of the file: a larger count is a header's claim only.
    if (static_cast<std::uint64_t>(info.frames) > bytes.size() / static_cast<std::size_t>(info.channels)) {
        sf_close(sound);
        throw std::runtime_error("audio clip " + clip->name + ": more samples than the file holds");
    }
    // A 1000-byte file with 2 channels gets here with at most 500 frames, so the product never
    // exceeds the file's byte count.
    clip->samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(sound, clip->samples.data(), info.frames);
    sf_close(sound);
    // Fewer frames may arrive than were announced: the unread tail is cut off, and a negative
    // result leaves no samples.
    clip->samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(read, 0)) * static_cast<std::size_t>(info.channels));
    return clip;
}

}  // namespace rt
