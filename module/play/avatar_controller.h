// The behaviour of one placed model, on its child "GameObject": the click animation with its
// sound and particles, and the callback made once when the animation reaches its event. The
// model's own animations may call DoRun, DoPLay, Stop and StopAudio by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/records/model_position.h"
#include "runtime/audio/audio_source.h"
#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/render/animation_clip.h"
#include "runtime/render/animator.h"
#include "runtime/render/particle_system.h"

namespace arhunt {

class AvatarController : public rt::Behaviour {
public:
    // Every particle system on the object and below it, taken when the component is made.
    std::vector<rt::Ref<rt::ParticleSystem>> particleSystems;
    rt::Ref<rt::Animator> animator;
    // One event record, reused by every AddEvent.
    rt::AnimationEvent _event;
    rt::Ref<rt::AudioSource> audioSource;
    std::function<void()> mCallBack;
    std::shared_ptr<ModelPosition> modelPosition;
    bool called = false;
    bool running = false;

    void Awake() override;

    void Init(std::shared_ptr<ModelPosition> t) { modelPosition = std::move(t); }
    // Puts an event calling `eventFunName` on the clip `clipName`: at `time` when it is over 1
    // second, else at the clip's end. A missing clip is logged. The animator is rebound either way.
    void AddEvent(const std::string& clipName, float time, const std::string& eventFunName);
    // Always plays the state "Play" with its event on the clip "click", whatever `state` and
    // `animName` say; `action` runs once when the event is reached.
    void Play(const std::string& state, const std::string& animName, float time, std::function<void()> action);
    void PlayAudio();
    void ClickCallback();
    void StopAudio();
    void DoRun();
    void DoPLay();
    void Stop();
};

}  // namespace arhunt
