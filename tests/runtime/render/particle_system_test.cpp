/*
 * Checks that a particle system counts as playing from Play() until its duration and its last
 * particles' lifetime have run out, or until Stop().
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/core/application.h"
#include "runtime/render/particle_system.h"

namespace {

TEST(ParticleSystem, PlaysForItsDurationAndItsParticlesLifetime)
{
    rt::Application app;
    rt::Template sparks(rt::TemplateNode::FromJson(nlohmann::json::parse(R"({"name": "Sparks", "components": [
        {"type": "ParticleSystem", "playOnAwake": false, "duration": 1.0, "startLifetime": 0.5}]})")));
    auto* particles = app.Instantiate(sparks)->GetComponent<rt::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    app.Tick(1.0f / 60);
    EXPECT_FALSE(particles->isPlaying());
    particles->Play();
    // One second of duration plus 0.5 s of lifetime is 1.5 s, or 90 frames: 84 frames (1.4 s) end
    // inside it, 92 (1.53 s) past it.
    for (int frame = 0; frame < 84; ++frame) app.Tick(1.0f / 60);
    EXPECT_TRUE(particles->isPlaying());
    for (int frame = 0; frame < 8; ++frame) app.Tick(1.0f / 60);
    EXPECT_FALSE(particles->isPlaying());
    particles->Play();
    particles->Stop();
    EXPECT_FALSE(particles->isPlaying());
}

}  // namespace
