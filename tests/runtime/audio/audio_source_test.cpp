#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/audio/audio_source.h"
#include "runtime/core/application.h"

namespace {

std::shared_ptr<rt::AudioClip> Clip(float seconds)
{
    auto clip = std::make_shared<rt::AudioClip>();
    clip->frequency = 1000;
    clip->samples.resize(static_cast<std::size_t>(seconds * 1000));
    return clip;
}

TEST(AudioSource, PlaysItsClipToTheEndInVirtualTimeUnlessItLoops)
{
    rt::Application app;
    auto* source = app.CreateObject("GameObject")->AddComponent<rt::AudioSource>();
    source->LoadProperties(nlohmann::json::parse(R"({"clip": "click", "volume": 0.5, "loop": false, "spatialBlend": 1})"));
    EXPECT_EQ(source->clipName, "click");
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "no clip, nothing to play";

    source->clip = Clip(0.25f);
    source->Play();
    for (int frame = 0; frame < 14; ++frame) app.Tick(1.0f / 60);
    EXPECT_TRUE(source->isPlaying());
    app.Tick(1.0f / 60);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    for (int frame = 0; frame < 60; ++frame) app.Tick(1.0f / 60);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.25f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    source->UnPause();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
