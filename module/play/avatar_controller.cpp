/*
 * Plays a model's click performance, with animation, sound and particles together and a callback
 * fired from an event placed on the clip. Awake gathers the parts and registers the methods under
 * message names; Play stores the callback, adds the event and starts everything. The called flag
 * then limits the callback to a single run. Components may be absent, so their handles are checked
 * before use.
 */
#include "module/play/avatar_controller.h"

#include "module/frame/logger.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/scene_object.h"

namespace arhunt {

RT_REGISTER_COMPONENT(AvatarController);

void AvatarController::Awake()
{
    audioSource = GetComponent<rt::AudioSource>();
    animator = GetComponent<rt::Animator>();
    for (rt::ParticleSystem* particles : sceneObject().GetComponentsInChildren<rt::ParticleSystem>(true))
        particleSystems.emplace_back(particles);
    RegisterMessage("ClickCallback", [this](const std::string&) { ClickCallback(); });
    RegisterMessage("DoRun", [this](const std::string&) { DoRun(); });
    RegisterMessage("DoPLay", [this](const std::string&) { DoPLay(); });
    RegisterMessage("Stop", [this](const std::string&) { Stop(); });
    RegisterMessage("StopAudio", [this](const std::string&) { StopAudio(); });
}

void AvatarController::AddEvent(const std::string& clipName, float time, const std::string& eventFunName)
{
    rt::Animator* target = animator.Get();
    if (!target) return;
    if (rt::AnimationClip* clip = target->FindClip(clipName)) {
        _event.functionName = eventFunName;
        // Times up to 1 mean the end of the clip: 0.5 becomes the clip's length, 2.5 stays.
        _event.time = time > 1.0f ? time : clip->length;
        clip->AddEvent(_event);
    } else {
        Logger::Log("AddEvent: the model " + sceneObject().name + " has no clip " + clipName);
    }
    target->Rebind();
}

void AvatarController::Play(const std::string&, const std::string&, float time, std::function<void()> action)
{
    // Stored before the event is added and the animation played, so the callback is in place when
    // the event fires.
    mCallBack = std::move(action);
    // Names the message that Awake registers for ClickCallback.
    AddEvent("click", time, "ClickCallback");
    // Sound already playing carries on here, whereas PlayAudio calls Play regardless.
    if (rt::AudioSource* source = audioSource.Get(); source && !source->isPlaying()) source->Play();
    if (rt::Animator* target = animator.Get()) target->Play("Play");
    for (const auto& particles : particleSystems)
        if (rt::ParticleSystem* system = particles.Get()) system->Play();
}

void AvatarController::PlayAudio()
{
    if (rt::AudioSource* source = audioSource.Get()) source->Play();
}

void AvatarController::ClickCallback()
{
    if (!mCallBack || called) return;
    // Set before the call, so a callback that leads back here returns at the check above.
    called = true;
    Logger::Log("Invoke---");
    mCallBack();
}

void AvatarController::StopAudio()
{
    if (rt::AudioSource* source = audioSource.Get(); source && source->isPlaying()) source->Stop();
}

void AvatarController::DoRun()
{
    running = !running;
    if (rt::Animator* target = animator.Get()) target->SetBool("Running", running);
}

void AvatarController::DoPLay()
{
    Logger::Log("DoPLay---");
    if (rt::Animator* target = animator.Get()) target->Play("Play");
}

void AvatarController::Stop()
{
    if (rt::Animator* target = animator.Get()) target->SetBool("Running", false);
}

}  // namespace arhunt
