/*
 * Keeps the playback state of a sound source in the application's clock time, without touching a
 * device. Advance moves the clip and the one-shots on by the time since its last call; Update runs
 * it, and Play, PlayOneShot, Pause and UnPause run it before they change the state, so that
 * elapsed time counts towards the old state. Voices hands out a snapshot for the audio output.
 */
#include "runtime/audio/audio_source.h"

#include <atomic>
#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/template.h"
#include "runtime/core/time.h"

namespace rt {
namespace {

std::uint64_t NextVoiceId()
{
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

RT_REGISTER_COMPONENT(AudioSource);

void AudioSource::LoadSpec(const ComponentSpec& spec)
{
    LoadProperties(spec.properties);
    if (spec.data) clip = std::static_pointer_cast<const AudioClip>(spec.data);
}

void AudioSource::LoadProperties(const nlohmann::json& properties)
{
    clipName = properties.value("clip", clipName);
    volume = properties.value("volume", volume);
    loop = properties.value("loop", loop);
    mute = properties.value("mute", mute);
    playOnAwake = properties.value("playOnAwake", playOnAwake);
    spatialBlend = properties.value("spatialBlend", spatialBlend);
}

void AudioSource::OnEnable()
{
    if (playOnAwake && !awakePlayed) Play();
    // Set even when nothing played, so only the first enabling can start the clip by itself.
    awakePlayed = true;
}

// A source that is switched off falls silent and forgets where it was.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play()
{
    // For a new source at clock time 30, leaving this out would make the next Update put the clip
    // 30 seconds in.
    Advance();
    if (!clip) return;
    playing = true;
    paused = false;
    position = 0.0;
    voiceId = NextVoiceId();
}

void AudioSource::Stop()
{
    playing = false;
    paused = false;
    position = 0.0;
    oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale)
{
    if (!sound) return;
    Advance();
    oneShots.push_back({NextVoiceId(), std::move(sound), volumeScale, false, 0.0});
}

void AudioSource::Pause()
{
    Advance();
    paused = true;
}

void AudioSource::UnPause()
{
    Advance();
    paused = false;
}

std::vector<AudioVoice> AudioSource::Voices() const
{
    std::vector<AudioVoice> voices;
    voices.reserve(oneShots.size() + 1);
    if (playing && clip) voices.push_back({voiceId, clip, 1.0f, loop, position});
    voices.insert(voices.end(), oneShots.begin(), oneShots.end());
    return voices;
}

void AudioSource::Update() { Advance(); }

void AudioSource::Advance()
{
    const double now = Time::time();
    // Paused time is dropped: advancedAt still moves on, so UnPause has nothing to catch up.
    const double elapsed = paused ? 0.0 : now - advancedAt;
    advancedAt = now;
    if (elapsed <= 0.0) return;

    if (!clip) playing = false;  // the clip was taken away while it played
    if (playing) {
        position += elapsed;
        const double length = clip->length();
        if (position >= length) {
            if (loop && length > 0.0) {
                // A 2 s clip at 1.9 s, moved on by 0.25 s, continues at 0.15 s under the same
                // voice id.
                position = std::fmod(position, length);
            } else {
                playing = false;
                position = 0.0;
            }
        }
    }
    std::erase_if(oneShots, [elapsed](AudioVoice& shot) {
        shot.time += elapsed;
        return shot.time >= shot.clip->length();
    });
}

}  // namespace rt
