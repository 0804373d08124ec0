/*
 * Plays one background track on an audio source found in the scene, and short effects on players
 * borrowed from the object pool. LoadProperties fills the settings and Init then looks up the
 * source and the template and applies the settings, so the properties have to be loaded first. An
 * effect runs from PlayOnShot through GetAudioPlay, which hands out a configured player, to the
 * coroutine Recycle, which returns the player after the clip's length. Effect players take the
 * stored settings when they are handed out.
 */
#include "module/services/audio_manager.h"

#include <nlohmann/json.hpp>

#include "module/frame/logger.h"
#include "module/services/extension.h"
#include "module/services/pool_manager.h"
#include "module/services/res_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/transform.h"

namespace arhunt {

RT_REGISTER_COMPONENT(AudioManager);

// An absent key keeps the member's present value. The members are written directly, without the
// setters, because the background source is only looked up in Init, which then applies them.
void AudioManager::LoadProperties(const nlohmann::json& properties)
{
    ManagerBase<AudioManager>::LoadProperties(properties);
    bgAudioSourcePath = properties.value("bgAudioSource", bgAudioSourcePath);
    audioPlayTemplatePath = properties.value("audioPlayTemplate", audioPlayTemplatePath);
    globalVolume = properties.value("globalVolume", globalVolume);
    bgVolume = properties.value("bgVolume", bgVolume);
    effectVolume = properties.value("effectVolume", effectVolume);
    isMute = properties.value("isMute", isMute);
    isLoop = properties.value("isLoop", isLoop);
}

void AudioManager::Init()
{
    ManagerBase<AudioManager>::Init();
    if (rt::SceneObject* node = sceneObject().Find(bgAudioSourcePath)) BGAudioSource = node->GetComponent<rt::AudioSource>();
    if (!BGAudioSource) Logger::Log("AudioManager: no background source at " + bgAudioSourcePath);
    audioPlayTemplate = ResManager::LoadAsset<rt::Template>(audioPlayTemplatePath);
    if (!audioPlayTemplate) Logger::Log("AudioManager: no effect player template at " + audioPlayTemplatePath);
    // The scene's mute and loop settings hold for the background source from the start.
    UpdateAllAudioPlay();
    UpdateMute();
    UpdateLoop();
}

void AudioManager::SetGlobalVolume(float value)
{
    if (value == globalVolume) return;
    globalVolume = value;
    UpdateAllAudioPlay();
}

void AudioManager::SetBGVolume(float value)
{
    if (value == bgVolume) return;
    bgVolume = value;
    UpdateBGAudioPlay();
}

void AudioManager::SetEffectVolume(float value)
{
    if (value == effectVolume) return;
    effectVolume = value;
    UpdateEffectAudioPlay();
}

void AudioManager::SetIsMute(bool value)
{
    if (value == isMute) return;
    isMute = value;
    UpdateMute();
    UpdateEffectAudioPlay();
}

void AudioManager::SetIsLoop(bool value)
{
    if (value == isLoop) return;
    isLoop = value;
    UpdateLoop();
}

void AudioManager::SetIsPause(bool value)
{
    if (value == isPause) return;
    isPause = value;
    if (rt::AudioSource* source = BGAudioSource.Get()) {
        if (isPause)
            source->Pause();
        else
            source->UnPause();
    }
    UpdateEffectAudioPlay();
}

// Without a source it returns before storing anything, so the loop and volume settings stay as
// they were. Play comes last, so the track starts with its clip, loop flag and volume already set.
void AudioManager::PlayBGAudio(Clip clip, bool loop, float volume)
{
    rt::AudioSource* source = BGAudioSource.Get();
    if (!source) return;
    source->clip = std::move(clip);
    if (loop != isLoop) {
        isLoop = loop;
        UpdateLoop();
    }
    if (volume != -1 && volume != bgVolume) {
        bgVolume = volume;
        UpdateBGAudioPlay();
    }
    source->Play();
}

void AudioManager::PlayBGAudio(const std::string& clipPath, bool loop, float volume)
{
    PlayBGAudio(ResManager::LoadAsset<rt::AudioClip>(path + clipPath), loop, volume);
}

void AudioManager::ClearBGAudio()
{
    rt::AudioSource* source = BGAudioSource.Get();
    if (!source) return;
    source->Stop();
    source->clip = nullptr;
}

rt::AudioSource* AudioManager::GetAudioPlay(bool is3D)
{
    PoolManager* pools = PoolManager::Instance.Get();
    if (!audioPlayTemplate || !pools) return nullptr;
    // The reference turns null when the root object is destroyed, and the next request for a
    // player then makes a new root.
    if (!audioPlayRoot) audioPlayRoot = rt::Application::Current().CreateObject("AudioPlayRoot");
    rt::AudioSource* audioPlay = pools->GetSceneObject<rt::AudioSource>(*audioPlayTemplate, audioPlayRoot.Get());
    if (!audioPlay) {
        Logger::Log("AudioManager: the effect player template " + audioPlayTemplate->name() + " has no AudioSource");
        return nullptr;
    }
    // Set on every handout, because a pooled player may last have been used under other settings
    // or with another spatial blend.
    SetEffectAudioPlay(*audioPlay, is3D ? 1.0f : 0.0f);
    audioPlayList.emplace_back(audioPlay);
    return audioPlay;
}

void AudioManager::PlayOnShot(Clip clip, rt::Component& component, float volumeScale, bool is3D, CallBack callBack,
                              float callBackTime)
{
    if (!clip) return;  // a player handed out without a clip would never be recycled
    rt::AudioSource* audioPlay = GetAudioPlay(is3D);
    if (!audioPlay) return;
    // As a child with local position zero, the player sits exactly on the component's object and
    // moves along with it.
    audioPlay->sceneObject().SetParent(&component.sceneObject(), true);
    audioPlay->transform().localPosition = glm::vec3(0.0f);
    // The clip is played before it is moved into RecycleAudioPlay; after the move this pointer
    // would be empty.
    audioPlay->PlayOneShot(clip, volumeScale);
    RecycleAudioPlay(audioPlay, std::move(clip), std::move(callBack), callBackTime);
}

void AudioManager::PlayOnShot(Clip clip, const glm::vec3& position, float volumeScale, bool is3D, CallBack callBack,
                              float callBackTime)
{
    if (!clip) return;  // a player handed out without a clip would never be recycled
    rt::AudioSource* audioPlay = GetAudioPlay(is3D);
    if (!audioPlay) return;
    audioPlay->transform().SetPosition(position);
    audioPlay->PlayOneShot(clip, volumeScale);
    RecycleAudioPlay(audioPlay, std::move(clip), std::move(callBack), callBackTime);
}

void AudioManager::PlayOnShot(const std::string& clipPath, rt::Component& component, float volumeScale, bool is3D,
                              CallBack callBack, float callBackTime)
{
    // A failed load gives null and ends the call here, before a player is taken from the pool.
    if (Clip clip = ResManager::LoadAsset<rt::AudioClip>(path + clipPath))
        PlayOnShot(std::move(clip), component, volumeScale, is3D, std::move(callBack), callBackTime);
}

void AudioManager::PlayOnShot(const std::string& clipPath, const glm::vec3& position, float volumeScale, bool is3D,
                              CallBack callBack, float callBackTime)
{
    if (Clip clip = ResManager::LoadAsset<rt::AudioClip>(path + clipPath))
        PlayOnShot(std::move(clip), position, volumeScale, is3D, std::move(callBack), callBackTime);
}

void AudioManager::RecycleAudioPlay(rt::AudioSource* audioSource, Clip clip, CallBack callBack, float time)
{
    if (!audioSource || !clip) return;
    StartTask(Recycle(audioSource, std::move(clip), std::move(callBack), time));
}

// The parameters are taken by value because the coroutine outlives its caller and keeps them in
// its frame across both waits. With a 2 s clip and a time of 0.5, the player returns to the pool
// at 2 s and the callback runs at 2.5 s.
rt::Task<> AudioManager::Recycle(rt::Ref<rt::AudioSource> audioSource, Clip clip, CallBack callBack, float time)
{
    co_await rt::WaitForSeconds{clip->length()};
    // A player destroyed meanwhile (with the object it followed) ends the recycling, uncalled.
    if (!audioSource) co_return;
    // The player goes back before the second wait, so it can be reused while the callback is still
    // pending.
    Extension::SceneObjectPushPool(audioSource.Get());
    co_await rt::WaitForSeconds{time};
    if (callBack) callBack();
}

void AudioManager::UpdateAllAudioPlay()
{
    UpdateBGAudioPlay();
    UpdateEffectAudioPlay();
}

// The two volumes multiply: a global 0.5 and a background 0.4 give the source 0.2.
void AudioManager::UpdateBGAudioPlay()
{
    if (rt::AudioSource* source = BGAudioSource.Get()) source->volume = globalVolume * bgVolume;
}

void AudioManager::UpdateEffectAudioPlay()
{
    // Walking backwards works with erase, which returns the position after the erased element, so
    // the next step down lands on the one before it. For [a, destroyed, b], b is kept, the middle
    // entry is erased with the iterator back at b, then a is kept and the loop ends.
    for (auto it = audioPlayList.end(); it != audioPlayList.begin();) {
        --it;
        if (!*it) it = audioPlayList.erase(it);
    }
}

void AudioManager::SetEffectAudioPlay(rt::AudioSource& audioPlay, float spatial)
{
    audioPlay.mute = isMute;
    audioPlay.volume = effectVolume * globalVolume;
    if (spatial != -1) audioPlay.spatialBlend = spatial;
    if (isPause)
        audioPlay.Pause();
    else
        audioPlay.UnPause();
}

void AudioManager::UpdateMute()
{
    if (rt::AudioSource* source = BGAudioSource.Get()) source->mute = isMute;
}

void AudioManager::UpdateLoop()
{
    if (rt::AudioSource* source = BGAudioSource.Get()) source->loop = isLoop;
}

}  // namespace arhunt
