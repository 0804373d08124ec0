// A sound source on a scene object: the clip it plays and how (volume, mute, loop, 2D/3D
// blend). It keeps its playback position in virtual time, so a clip's end is known exactly;
// the audio backend reads this state to make the sound.
//
// Properties: {"clip": name, "volume", "loop", "spatialBlend" (0 = 2D, 1 = 3D), "mute",
// "playOnAwake"}; a template's loader attaches the clip itself as the ComponentSpec's data.
#pragma once

#include <memory>
#include <string>

#include "runtime/audio/audio_clip.h"
#include "runtime/core/component.h"

namespace rt {

class AudioSource : public Behaviour {
public:
    std::shared_ptr<const AudioClip> clip;
    std::string clipName;  // as the data named it
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float spatialBlend = 0.0f;

    void Play();
    void Stop();
    void Pause() { paused = true; }
    void UnPause() { paused = false; }
    bool isPlaying() const { return playing && !paused; }
    // Seconds into the clip.
    float time() const { return position; }

    void LoadSpec(const ComponentSpec& spec) override;
    void LoadProperties(const nlohmann::json& properties) override;
    void OnEnable() override;
    void Update() override;

private:
    bool playing = false;
    bool paused = false;
    bool awakePlayed = false;
    float position = 0.0f;
};

}  // namespace rt
