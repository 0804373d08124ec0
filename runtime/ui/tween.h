// Tweens: a value of a target moved from where it is to an end value over a duration along an
// easing curve (OutQuad unless set), stepped once per frame in FramePhase::Tweens by the frame
// time. At the end the value is exactly the end value and the completion callbacks run once.
// A tween whose target has gone away ends without completing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/core/delegate.h"
#include "runtime/ui/ease.h"

namespace rt {

class Application;
class Graphic;
class MaterialProperties;
class Transform;

class Tween {
public:
    Tween& SetEase(Ease value);
    Tween& OnComplete(std::function<void()> callback);
    // Ends the tween where it is, without completing.
    void Kill() { killed = true; }

    bool IsActive() const { return !killed && !completed; }
    bool IsPaused() const { return paused; }
    bool IsComplete() const { return completed; }
    float duration() const { return length; }
    float elapsed() const { return time; }

private:
    friend class TweenEngine;

    std::function<bool()> targetAlive;
    std::function<void(float progress)> apply;  // progress along the curve, 1 at the end
    float length = 0.0f;
    float time = 0.0f;
    Ease ease = Ease::OutQuad;
    bool paused = false;
    bool killed = false;
    bool completed = false;
    Delegate<> completion;
};

using TweenHandle = std::shared_ptr<Tween>;

class TweenEngine {
public:
    explicit TweenEngine(Application& app);
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    static TweenEngine& Current();

    // The object's local scale.
    TweenHandle Scale(Transform& target, const glm::vec3& to, float duration);
    TweenHandle Scale(Transform& target, float to, float duration) { return Scale(target, glm::vec3(to), duration); }
    // A named float or colour property of a material.
    TweenHandle Float(const std::shared_ptr<MaterialProperties>& target, std::string property, float to, float duration);
    TweenHandle Color(const std::shared_ptr<MaterialProperties>& target, std::string property, const glm::vec4& to,
                      float duration);
    // A UI element's colour.
    TweenHandle Color(Graphic& target, const glm::vec4& to, float duration);

    // Pauses every running tween; ResumeAll goes on with every paused one. Tweens made while
    // paused run.
    void PauseAll();
    void ResumeAll();

    std::size_t ActiveCount() const { return tweens.size(); }

    // Moves every tween on by `deltaTime` (the main loop calls it with the frame time).
    void Step(float deltaTime);

private:
    TweenHandle Add(std::function<bool()> alive, std::function<void(float)> apply, float duration);

    Application& app;
    int systemId;
    std::vector<TweenHandle> tweens;
    // The time by which a finishing tween overshot its end; tweens started by its completion
    // callbacks begin that far in, so chained tweens keep to their total time.
    float carriedTime = 0.0f;
};

}  // namespace rt
