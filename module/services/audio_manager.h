// The audio manager: the background track on one sound source of the scene, with the module's
// volume, mute, loop and pause settings. Each property setter does nothing for an unchanged
// value and otherwise applies it to the background source at once. Clips are built-in
// resources under "Audio/".
//
// Properties: {"bgAudioSource": path of the node under the boot object carrying the source,
// "globalVolume", "bgVolume", "effectVolume", "isMute", "isLoop"}.
#pragma once

#include <memory>
#include <string>

#include "module/frame/manager_base.h"
#include "runtime/audio/audio_clip.h"
#include "runtime/audio/audio_source.h"
#include "runtime/core/ref.h"

namespace arhunt {

class AudioManager : public ManagerBase<AudioManager> {
public:
    static inline const std::string MUSIC_TIMESUP = "timesup";
    static inline const std::string MUSIC_HIT = "hit";
    static inline const std::string MUSIC_RABIT = "kqrabbit";
    static inline const std::string MUSIC_MAMMON = "kqmammon";
    static inline const std::string MUSIC_REDPACK = "kqredpack";
    static inline const std::string MUSIC_BIANPAO = "kqbianpao";
    static inline const std::string MUSIC_DOOR = "enter";
    static inline const std::string MUSIC_DOOR_CLOSE = "close";

    rt::Ref<rt::AudioSource> BGAudioSource;
    std::string path = "Audio/";

    float GlobalVolume() const { return globalVolume; }
    void SetGlobalVolume(float value);
    float BGVolume() const { return bgVolume; }
    void SetBGVolume(float value);
    float EffectVolume() const { return effectVolume; }
    void SetEffectVolume(float value);
    bool IsMute() const { return isMute; }
    void SetIsMute(bool value);
    bool IsLoop() const { return isLoop; }
    void SetIsLoop(bool value);
    bool IsPause() const { return isPause; }
    void SetIsPause(bool value);

    void Init() override;

    // `volume` -1 keeps the background volume; another value becomes it. `loop` stays for
    // later tracks.
    void PlayBGAudio(std::shared_ptr<const rt::AudioClip> clip, bool loop = true, float volume = -1);
    // Loads path + clipPath; a missing clip leaves the background source silent.
    void PlayBGAudio(const std::string& clipPath, bool loop = true, float volume = -1);
    void ClearBGAudio();

    void UpdateBGAudioPlay();
    void UpdateMute();
    void UpdateLoop();

    void LoadProperties(const nlohmann::json& properties) override;

private:
    std::string bgAudioSourcePath = "BGAudio";
    float globalVolume = 1.0f;
    float bgVolume = 1.0f;
    float effectVolume = 1.0f;
    bool isMute = false;
    bool isLoop = true;
    bool isPause = false;
};

}  // namespace arhunt
