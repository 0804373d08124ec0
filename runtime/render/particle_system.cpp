/*
 * Loads emission settings and runs the playing clock. The first enabling may call Play, which
 * restarts the clock; Update then advances it by the frame time until a system that does not loop
 * has run its course. No particles are simulated here.
 */
#include "runtime/render/particle_system.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/core/component_registry.h"
#include "runtime/core/time.h"

namespace rt {

RT_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::LoadProperties(const nlohmann::json& properties)
{
    // Each default is the field's present value, so an absent key leaves that setting alone.
    playOnAwake = properties.value("playOnAwake", playOnAwake);
    duration = properties.value("duration", duration);
    loop = properties.value("loop", loop);
    startLifetime = properties.value("startLifetime", startLifetime);
    startSpeed = properties.value("startSpeed", startSpeed);
    startSize = properties.value("startSize", startSize);
    maxParticles = properties.value("maxParticles", maxParticles);
    emissionRate = properties.value("emissionRate", emissionRate);
    if (properties.contains("startColor")) {
        const auto& c = properties["startColor"];
        if (!c.is_array() || c.size() != 4) throw std::runtime_error("startColor must be four numbers");
        startColor = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    }
    if (duration < 0.0f || startLifetime < 0.0f || maxParticles < 0)
        throw std::runtime_error("duration, startLifetime and maxParticles must not be negative");
}

void ParticleSystem::OnEnable()
{
    // The flag is set even when playOnAwake is off, so a later disabling and enabling does not
    // start the system.
    if (playOnAwake && !awakePlayed) Play();
    awakePlayed = true;
}

void ParticleSystem::Play()
{
    playing = true;
    elapsed = 0.0f;
}

// The clock keeps its value, so time() still tells when it stopped.
void ParticleSystem::Stop() { playing = false; }

void ParticleSystem::Update()
{
    if (!playing) return;
    elapsed += Time::deltaTime();
    // The last particles may be born at the end of duration: with 1 s and a lifetime of 0.5 s,
    // playing ends at 1.5 s.
    if (!loop && elapsed >= duration + startLifetime) playing = false;
}

}  // namespace rt
