#include "module/services/audio_manager.h"

#include <nlohmann/json.hpp>

#include "module/frame/logger.h"
#include "module/services/res_manager.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

RT_REGISTER_COMPONENT(AudioManager);

void AudioManager::LoadProperties(const nlohmann::json& properties)
{
    ManagerBase<AudioManager>::LoadProperties(properties);
    bgAudioSourcePath = properties.value("bgAudioSource", bgAudioSourcePath);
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
    UpdateBGAudioPlay();
    UpdateMute();
    UpdateLoop();
}

void AudioManager::SetGlobalVolume(float value)
{
    if (value == globalVolume) return;
    globalVolume = value;
    UpdateBGAudioPlay();
}

void AudioManager::SetBGVolume(float value)
{
    if (value == bgVolume) return;
    bgVolume = value;
    UpdateBGAudioPlay();
}

void AudioManager::SetEffectVolume(float value) { effectVolume = value; }

void AudioManager::SetIsMute(bool value)
{
    if (value == isMute) return;
    isMute = value;
    UpdateMute();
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
}

void AudioManager::PlayBGAudio(std::shared_ptr<const rt::AudioClip> clip, bool loop, float volume)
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

void AudioManager::UpdateBGAudioPlay()
{
    if (rt::AudioSource* source = BGAudioSource.Get()) source->volume = globalVolume * bgVolume;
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
