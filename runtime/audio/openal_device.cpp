/*
 * Mirrors the voices of the audio sources on an OpenAL device. Each Output call makes the context
 * current, drops what belongs to dead clips, lets Follow create or update one OpenAL source for
 * each voice id, and deletes the sources whose id did not turn up. Samples are uploaded once for a
 * clip and shared by its voices through `buffers`, which holds clips weakly and so keeps none
 * alive. The device plays by its own clock: a voice's time is used only when its sound starts or
 * changes its clip.
 */
#include "runtime/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "runtime/audio/audio_source.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/transform.h"

namespace rt {
namespace {

// 16-bit samples, which every OpenAL implementation takes; more than two channels are mixed
// down to one.
std::vector<std::int16_t> Pcm16(const AudioClip& clip, int& channels)
{
    channels = clip.channels <= 2 ? clip.channels : 1;
    const std::size_t frames = clip.frameCount();
    std::vector<std::int16_t> pcm(frames * static_cast<std::size_t>(channels));
    const auto source = static_cast<std::size_t>(clip.channels);
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            float value = 0.0f;
            if (channels == clip.channels) {
                value = clip.samples[f * source + static_cast<std::size_t>(c)];
            } else {
                for (std::size_t k = 0; k < source; ++k) value += clip.samples[f * source + k];
                // Three channels at 0.5, 0.25 and 0.0 average to 0.25, which is stored as 8192.
                value /= static_cast<float>(source);
            }
            // Clamping first keeps values outside -1 to 1 from overflowing 16 bits: 1.5 becomes
            // 32767.
            const float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
            pcm[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<std::int16_t>(std::lround(scaled));
        }
    }
    return pcm;
}

}  // namespace

struct OpenAlDevice::State {
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint name = 0;
    };
    struct Voice {
        ALuint source = 0;
        std::weak_ptr<const AudioClip> clip;
        // Cleared at the start of each Output and set by Follow; still false at the end means the
        // voice is over.
        bool seen = false;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Keyed by address, which a new clip may reuse, so dead entries must go before a lookup.
    std::map<const AudioClip*, Buffer> buffers;
    std::unordered_map<std::uint64_t, Voice> voices;

    ~State()
    {
        // OpenAL calls act on the current context, so it is made current for the clean-up; sources
        // go before the buffers they use, and the context before its device.
        if (context) {
            alcMakeContextCurrent(context);
            for (auto& [id, voice] : voices) DeleteSource(voice);
            for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.name);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    static void DeleteSource(const Voice& voice)
    {
        alSourceStop(voice.source);
        // OpenAL refuses to delete a buffer that a source still holds, so it is detached first.
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
    }

    template <class Predicate>
    void ForgetVoices(Predicate forget)
    {
        std::erase_if(voices, [&forget](const auto& entry) {
            if (!forget(entry.second)) return false;
            DeleteSource(entry.second);
            return true;
        });
    }

    ALuint BufferOf(const std::shared_ptr<const AudioClip>& clip)
    {
        // Entries of clips that are gone were forgotten, so a live entry is this very clip.
        Buffer& buffer = buffers[clip.get()];
        if (buffer.name != 0) return buffer.name;
        alGenBuffers(1, &buffer.name);
        int channels = 1;
        const std::vector<std::int16_t> pcm = Pcm16(*clip, channels);
        alBufferData(buffer.name, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency);
        buffer.clip = clip;
        return buffer.name;
    }

    // Sounds whose clip is gone go first, then the buffers nobody can use any more.
    void ForgetDeadClips()
    {
        ForgetVoices([](const Voice& voice) { return voice.clip.expired(); });
        std::erase_if(buffers, [](const auto& entry) {
            if (!entry.second.clip.expired()) return false;
            alDeleteBuffers(1, &entry.second.name);
            return true;
        });
    }

    void Follow(const AudioSource& source, const AudioVoice& sound, const glm::vec3& place)
    {
        // `made` is true at the first sight of an id; a restarted clip has a new id and so gets a
        // new source.
        auto [it, made] = voices.try_emplace(sound.id);
        Voice& voice = it->second;
        voice.seen = true;
        if (made) {
            alGenSources(1, &voice.source);
            alSourcef(voice.source, AL_PITCH, 1.0f);
            // Positions count from the listener, whose own position therefore needs no updating.
            alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        }
        // A source may be given another clip while its voice id stays the same.
        if (made || voice.clip.lock() != sound.clip) {
            // Back to the initial state, so that the check below starts it at the voice's time.
            alSourceRewind(voice.source);
            alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(BufferOf(sound.clip)));
            alSourcef(voice.source, AL_SEC_OFFSET, static_cast<float>(sound.time));
            voice.clip = sound.clip;
        }
        // A volume of 0.5 with a scale of 0.5 gives 0.25; OpenAL rejects a negative gain, hence
        // the floor of 0.
        alSourcef(voice.source, AL_GAIN, source.mute ? 0.0f : std::max(source.volume * sound.volumeScale, 0.0f));
        alSourcei(voice.source, AL_LOOPING, sound.loop ? AL_TRUE : AL_FALSE);
        alSource3f(voice.source, AL_POSITION, place.x, place.y, place.z);

        ALint state = AL_INITIAL;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (source.isPaused() && state == AL_PLAYING) alSourcePause(voice.source);
        // AL_STOPPED is left alone: a sound the device finished slightly ahead of the virtual
        // clock must not start again.
        if (!source.isPaused() && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(voice.source);
    }
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(const std::string& deviceName, std::string& error)
{
    auto state = std::make_unique<State>();
    state->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!state->device) {
        error = deviceName.empty() ? "no OpenAL device opens" : "the OpenAL device \"" + deviceName + "\" does not open";
        return nullptr;
    }
    state->context = alcCreateContext(state->device, nullptr);
    if (!state->context || !alcMakeContextCurrent(state->context)) {
        error = "no OpenAL context on the device";
        // Returning destroys the State, which closes what was opened so far.
        return nullptr;
    }
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(std::move(state)));
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<State> state) : state(std::move(state)) {}

// Defined here because unique_ptr needs the complete State to delete it.
OpenAlDevice::~OpenAlDevice() = default;

void OpenAlDevice::Output(std::span<AudioSource* const> sources, const glm::mat4& worldToListener)
{
    if (alcGetCurrentContext() != state->context) alcMakeContextCurrent(state->context);
    state->ForgetDeadClips();
    for (auto& [id, voice] : state->voices) voice.seen = false;

    for (const AudioSource* source : sources) {
        // In the listener's frame (x right, y up, z forward); OpenAL looks down -z.
        const glm::vec3 local = glm::vec3(worldToListener * glm::vec4(source->transform().position(), 1.0f));
        // A local place of (2, 0, 6) at blend 0.5 becomes (1, 0, -3); at blend 0 the sound sits on
        // the listener.
        const glm::vec3 place = std::clamp(source->spatialBlend, 0.0f, 1.0f) * glm::vec3(local.x, local.y, -local.z);
        for (const AudioVoice& sound : source->Voices()) state->Follow(*source, sound, place);
    }

    state->ForgetVoices([](const State::Voice& voice) { return !voice.seen; });
}

}  // namespace rt
