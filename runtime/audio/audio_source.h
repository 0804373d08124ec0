// A sound source on a scene object: the clip it plays and how (volume, mute, loop, 2D/3D
// blend), and the one-shot sounds laid over it. It keeps every playback position in virtual
// time, so a clip's end is known exactly; the audio output reads this state to make the sound.
//
// Properties: {"clip": name, "volume", "loop", "spatialBlend" (0 = 2D, 1 = 3D), "mute",
// "playOnAwake"}; a template's loader attaches the clip itself as the ComponentSpec's data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/audio_clip.h"
#include "runtime/core/component.h"

namespace rt {

// One sound a source is making: its clip and where it is in it. Each playback has its own id,
// so the output can tell a restarted clip from one that goes on.
struct AudioVoice {
    std::uint64_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    bool loop = false;
    double time = 0.0;  // seconds into the clip
};

class AudioSource : public Behaviour {
public:
    std::shared_ptr<const AudioClip> clip;
    std::string clipName;  // as the data named it
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float spatialBlend = 0.0f;

    // Starts `clip` from its beginning; the one-shots go on.
    void Play();
    // Ends the clip and every one-shot.
    void Stop();
    // Plays `sound` once over whatever else plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> sound, float volumeScale = 1.0f);
    // Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    bool isPaused() const { return paused; }
    // The clip or a one-shot is sounding (not while paused).
    bool isPlaying() const { return !paused && (playing || !oneShots.empty()); }
    // Seconds into the clip.
    float time() const { return static_cast<float>(position); }
    // The clip (when playing) and then the one-shots, in the order they began.
    std::vector<AudioVoice> Voices() const;

    void LoadSpec(const ComponentSpec& spec) override;
    void LoadProperties(const nlohmann::json& properties) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Brings every playback position up to the clock's time and ends what has run out.
    void Advance();

    bool playing = false;
    bool paused = false;
    bool awakePlayed = false;
    double position = 0.0;
    std::uint64_t voiceId = 0;
    std::vector<AudioVoice> oneShots;
    double advancedAt = 0.0;
};

}  // namespace rt
