/*
 * Runs tweens. Each factory method captures the target's present value as the start and hands Add
 * two closures: one tells whether the target still exists, the other writes the value for a given
 * progress. Step, registered as a frame system, advances the tweens, writes the eased values, runs
 * completion callbacks and then drops the ended tweens. carriedTime links Step to Add, so that a
 * tween started by a callback takes over the leftover time.
 */
#include "runtime/ui/tween.h"

#include <algorithm>
#include <exception>

#include "runtime/core/application.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/scene_object.h"
#include "runtime/render/material_properties.h"
#include "runtime/ui/graphic.h"

namespace rt {

Tween& Tween::SetEase(Ease value)
{
    ease = value;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    completion.Add(std::move(callback));
    return *this;
}

TweenEngine::TweenEngine(Application& app)
    : app(app), systemId(app.AddSystem(FramePhase::Tweens, [this] { Step(Time::deltaTime()); }))
{
}

// The system's closure holds this, so it must be removed before the engine is gone.
TweenEngine::~TweenEngine() { app.RemoveSystem(systemId); }

TweenEngine& TweenEngine::Current() { return Application::Current().Service<TweenEngine>(); }

TweenHandle TweenEngine::Add(std::function<bool()> alive, std::function<void(float)> apply, float duration)
{
    auto tween = std::make_shared<Tween>();
    tween->targetAlive = std::move(alive);
    tween->apply = std::move(apply);
    // A negative duration counts as zero, which finishes on the first step.
    tween->length = std::max(duration, 0.0f);
    // Zero except while Step runs completion callbacks.
    tween->time = carriedTime;
    tweens.push_back(tween);
    return tween;
}

TweenHandle TweenEngine::Scale(Transform& target, const glm::vec3& to, float duration)
{
    Ref<SceneObject> owner(&target.sceneObject());
    const glm::vec3 from = target.localScale;
    return Add([owner] { return static_cast<bool>(owner); },
               [owner, from, to](float p) { owner->transform().localScale = glm::mix(from, to, p); }, duration);
}

TweenHandle TweenEngine::Float(const std::shared_ptr<MaterialProperties>& target, std::string property, float to,
                               float duration)
{
    // Held weakly, so that a running tween doesn't keep the material alive; the closure locks it
    // again for each write.
    std::weak_ptr<MaterialProperties> weak = target;
    const float from = target->GetFloat(property);
    return Add([weak] { return !weak.expired(); },
               [weak, property, from, to](float p) {
                   if (auto material = weak.lock()) material->SetFloat(property, from + (to - from) * p);
               },
               duration);
}

TweenHandle TweenEngine::Color(const std::shared_ptr<MaterialProperties>& target, std::string property,
                               const glm::vec4& to, float duration)
{
    std::weak_ptr<MaterialProperties> weak = target;
    const glm::vec4 from = target->GetColor(property);
    return Add([weak] { return !weak.expired(); },
               [weak, property, from, to](float p) {
                   if (auto material = weak.lock()) material->SetColor(property, glm::mix(from, to, p));
               },
               duration);
}

TweenHandle TweenEngine::Color(Graphic& target, const glm::vec4& to, float duration)
{
    Ref<Graphic> graphic(&target);
    const glm::vec4 from = target.color;
    return Add([graphic] { return static_cast<bool>(graphic); },
               [graphic, from, to](float p) { graphic->color = glm::mix(from, to, p); }, duration);
}

void TweenEngine::PauseAll()
{
    for (auto& tween : tweens) tween->paused = true;
}

void TweenEngine::ResumeAll()
{
    for (auto& tween : tweens) tween->paused = false;
}

void TweenEngine::Step(float deltaTime)
{
    // Tweens started during the step (by completion callbacks) wait for the next one.
    const auto stepping = tweens;
    for (const TweenHandle& tween : stepping) {
        // Checked at each turn, as a callback earlier in this step may have killed or paused this
        // tween.
        if (!tween->IsActive() || tween->paused) continue;
        if (!tween->targetAlive()) {
            tween->killed = true;
            continue;
        }
        tween->time += deltaTime;
        // A zero length fails this test, so the division below never divides by zero.
        if (tween->time < tween->length) {
            tween->apply(Evaluate(tween->ease, tween->time / tween->length));
            continue;
        }
        // Written before the callbacks run, so that they find the target at its end value.
        tween->apply(1.0f);
        tween->completed = true;
        // With length 0.5, time 0.48 and a frame of 0.05, the tween ends at 0.53 and one started
        // by its callback begins 0.03 in.
        carriedTime = tween->time - tween->length;
        // A throwing callback is logged, so the other tweens still step and carriedTime is still
        // reset.
        try {
            tween->completion.Invoke();
        } catch (...) {
            LogException("tween completion", std::current_exception());
        }
        carriedTime = 0.0f;
    }
    std::erase_if(tweens, [](const TweenHandle& tween) { return !tween->IsActive(); });
}

}  // namespace rt
