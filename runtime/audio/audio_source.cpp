#include "runtime/audio/audio_source.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/template.h"
#include "runtime/core/time.h"

namespace rt {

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
    awakePlayed = true;
}

void AudioSource::Play()
{
    if (!clip) return;
    playing = true;
    paused = false;
    position = 0.0f;
}

void AudioSource::Stop()
{
    playing = false;
    paused = false;
    position = 0.0f;
}

void AudioSource::Update()
{
    if (!isPlaying()) return;
    position += Time::deltaTime();
    const float length = clip->length();
    if (position < length) return;
    if (loop && length > 0.0f) {
        position = std::fmod(position, length);
    } else {
        Stop();
    }
}

}  // namespace rt
