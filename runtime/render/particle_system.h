// A particle system as data: its emission settings and whether it is playing. It plays for
// `duration` seconds (for ever when looping) and counts as playing until its last particles
// have lived out `startLifetime`. Particles themselves are drawn by the renderer.
//
// Properties: {"playOnAwake", "duration", "loop", "startLifetime", "startSpeed", "startSize",
// "startColor": [r,g,b,a], "maxParticles", "emissionRate"}.
#pragma once

#include <glm/glm.hpp>

#include "runtime/core/component.h"

namespace rt {

// The emission settings, as a template or a model bundle's extras give them.
struct ParticleSettings {
    bool playOnAwake = true;
    float duration = 1.0f;
    bool loop = false;
    float startLifetime = 0.5f;
    float startSpeed = 1.0f;
    float startSize = 0.05f;
    glm::vec4 startColor{1.0f};
    int maxParticles = 50;
    float emissionRate = 30.0f;
};

class ParticleSystem : public Component, public ParticleSettings {
public:

    void Play();
    void Stop();
    bool isPlaying() const { return playing; }
    // Seconds since Play.
    float time() const { return elapsed; }

    void LoadProperties(const nlohmann::json& properties) override;
    void OnEnable() override;
    void Update() override;

private:
    bool playing = false;
    bool awakePlayed = false;
    float elapsed = 0.0f;
};

}  // namespace rt
