// The model viewer's model: plays the "click" clip of its child "ModelObject" on request and,
// half a second after the clip ends (first click only), reports a "kqred" model to the
// callback it was given.
#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "module/records/model_position.h"
#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/task.h"
#include "runtime/render/animator.h"

namespace arhunt {

class ObjectController : public rt::Behaviour {
public:
    static constexpr int ANI_NONE = 0;
    static constexpr int ANI_FLOATING = 1;
    static constexpr int ANI_MOVING = 2;

    int ani = ANI_NONE;
    std::function<void(const ModelPosition&)> modelEvent;
    float radian = 0.0f;
    float perRadian = 0.01f;
    float radius = 0.1f;
    glm::vec3 oldPos{0.0f};
    int state = 0;
    rt::Ref<rt::Animator> animation;
    ModelPosition model;
    int frames = 0;

    void Init(const ModelPosition& modelPosition, bool floating);
    bool PlayClick(const std::function<void()>& musicPlayer, std::function<void(const ModelPosition&)> callback);
    const ModelPosition& GetModel() const { return model; }
    void RotationFace(float ay);
    void DoPlayAni();
    rt::Task<> SmoothlyRotateCamera(float angley);

    void Start() override;
    void Update() override;
};

// Spins its object at `speed` degrees a second about the world's x, y and z axes.
// Properties: {"speed": [x, y, z]}.
class Rotator : public rt::Behaviour {
public:
    glm::vec3 speed{0.0f};

    void Start() override;
    void Update() override;
    void LoadProperties(const nlohmann::json& properties) override;
};

}  // namespace arhunt
