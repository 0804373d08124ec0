// The audio manager: the background track on one sound source of the scene, and short sound
// effects on effect players, copies of one template taken from the scene-object pool and given
// back to it when their clip has ended. It holds the module's volume, mute, loop and pause
// settings; each property setter does nothing for an unchanged value and otherwise applies it.
// Mute, volume and pause reach an effect player when it is handed out. Clips are built-in
// resources under "Audio/".
//
// Properties: {"bgAudioSource": path of the node under the boot object carrying the source,
// "audioPlayTemplate": resource path of the effect player template, "globalVolume", "bgVolume",
// "effectVolume", "isMute", "isLoop"}.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "module/frame/manager_base.h"
#include "runtime/audio/audio_clip.h"
#include "runtime/audio/audio_source.h"
#include "runtime/core/ref.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/task.h"
#include "runtime/core/template.h"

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

    using Clip = std::shared_ptr<const rt::AudioClip>;
    using CallBack = std::function<void()>;

    rt::Ref<rt::AudioSource> BGAudioSource;
    std::shared_ptr<const rt::Template> audioPlayTemplate;
    // Every effect player handed out, in order; a pooled player handed out again is listed again.
    std::vector<rt::Ref<rt::AudioSource>> audioPlayList;
    std::string path = "Audio/";

private:
    // Read and changed through the properties below.
    float globalVolume = 1.0f;
    float bgVolume = 1.0f;
    float effectVolume = 1.0f;
    bool isMute = false;
    bool isLoop = true;
    bool isPause = false;

public:
    // The object holding the effect players that follow no component; made on first use.
    rt::Ref<rt::SceneObject> audioPlayRoot;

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
    void PlayBGAudio(Clip clip, bool loop = true, float volume = -1);
    // Loads path + clipPath; a missing clip leaves the background source silent.
    void PlayBGAudio(const std::string& clipPath, bool loop = true, float volume = -1);
    void ClearBGAudio();

    // An effect player with the current settings, spatial blend 1 for 3D and 0 for 2D; null
    // without an effect player template.
    rt::AudioSource* GetAudioPlay(bool is3D = true);
    // Plays the clip once from a player that follows `component`; `callBack` runs callBackTime
    // seconds after the clip's end, unless the player was destroyed before then.
    void PlayOnShot(Clip clip, rt::Component& component, float volumeScale = 1, bool is3D = true,
                    CallBack callBack = {}, float callBackTime = 0);
    // The same from a player at a world position, under "AudioPlayRoot".
    void PlayOnShot(Clip clip, const glm::vec3& position, float volumeScale = 1, bool is3D = true,
                    CallBack callBack = {}, float callBackTime = 0);
    // Load path + clipPath; nothing is played when no such clip exists.
    void PlayOnShot(const std::string& clipPath, rt::Component& component, float volumeScale = 1, bool is3D = true,
                    CallBack callBack = {}, float callBackTime = 0);
    void PlayOnShot(const std::string& clipPath, const glm::vec3& position, float volumeScale = 1, bool is3D = true,
                    CallBack callBack = {}, float callBackTime = 0);
    // After the clip's length the player goes back to its pool; `time` seconds later the callback runs.
    void RecycleAudioPlay(rt::AudioSource* audioSource, Clip clip, CallBack callBack, float time);

    void UpdateAllAudioPlay();
    void UpdateBGAudioPlay();
    // Forgets the listed players that have been destroyed; the others are left as they are.
    void UpdateEffectAudioPlay();
    // `spatial` -1 leaves the spatial blend as it is.
    void SetEffectAudioPlay(rt::AudioSource& audioPlay, float spatial = -1);
    void UpdateMute();
    void UpdateLoop();

    void LoadProperties(const nlohmann::json& properties) override;

private:
    rt::Task<> Recycle(rt::Ref<rt::AudioSource> audioSource, Clip clip, CallBack callBack, float time);

    std::string bgAudioSourcePath = "BGAudio";
    std::string audioPlayTemplatePath = "Prefabs/AudioPlay";
};

}  // namespace arhunt
