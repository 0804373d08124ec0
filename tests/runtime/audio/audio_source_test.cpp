/*
 * Drives an audio source with fixed frames and checks which voices play and how far they have
 * come, without choosing an output backend. `Play` starts the source's clip and `PlayOneShot` adds
 * voices beside it; time moves on only when the fixture ticks the application. Because frame
 * length and clip lengths are exact binary fractions, ends and positions can be compared for
 * equality.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "runtime/audio/audio_source.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"

namespace {

// Frames of 1/16 s and clips of 1024 samples a second: every time here is exact in binary.
constexpr float kFrame = 0.0625f;

// The samples are all zero, since only their number matters: 0.25 s gives 256.
std::shared_ptr<rt::AudioClip> Clip(float seconds)
{
    auto clip = std::make_shared<rt::AudioClip>();
    clip->frequency = 1024;
    clip->samples.resize(static_cast<std::size_t>(seconds * 1024));
    return clip;
}

class AudioSourceTest : public ::testing::Test {
protected:
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) app.Tick(kFrame);
    }
    rt::Application app;
    // Initialised from `app`, so it must stay declared after it.
    rt::AudioSource* source = app.CreateObject("GameObject")->AddComponent<rt::AudioSource>();
};

TEST_F(AudioSourceTest, ReadsItsPropertiesAndPlaysNothingWithoutAClip)
{
    source->LoadProperties(nlohmann::json::parse(R"({"clip": "click", "volume": 0.5, "loop": false, "spatialBlend": 1})"));
    EXPECT_EQ(source->clipName, "click");
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    EXPECT_FLOAT_EQ(source->spatialBlend, 1.0f);
    source->Play();
    // Loading the properties sets the clip's name but no clip, so `Play` has nothing to start.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->Voices().empty());
}

TEST_F(AudioSourceTest, AClipEndsExactlyAtItsLengthAndALoopWraps)
{
    source->clip = Clip(0.25f);
    source->Play();
    Run(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.1875f);
    Run(1);
    EXPECT_FALSE(source->isPlaying()) << "ended at 0.25 s";

    source->loop = true;
    source->Play();
    // Seven frames make 0.4375 s; less one full round of 0.25 s, that leaves 0.1875 s.
    Run(7);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.1875f) << "0.4375 s into a 0.25 s loop";
}

TEST_F(AudioSourceTest, PauseHoldsTheClipAndTheOneShotsWhereTheyAre)
{
    source->clip = Clip(0.5f);
    source->Play();
    source->PlayOneShot(Clip(0.3125f), 0.5f);
    Run(2);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Run(20);
    ASSERT_EQ(source->Voices().size(), 2u);
    EXPECT_EQ(source->time(), 0.125f);
    // The clip's own voice comes first in the list and the one-shot after it.
    EXPECT_EQ(source->Voices()[1].time, 0.125);
    EXPECT_FLOAT_EQ(source->Voices()[1].volumeScale, 0.5f);

    source->UnPause();
    // The one-shot lasts five frames: two ran before the pause and two run here. The 20 paused
    // frames do not count.
    Run(2);
    EXPECT_EQ(source->Voices().size(), 2u) << "the one-shot has a frame left";
    Run(1);
    ASSERT_EQ(source->Voices().size(), 1u) << "the one-shot ended after its 0.3125 s of play";
    EXPECT_EQ(source->time(), 0.3125f);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEachEndsAtItsOwnLength)
{
    source->PlayOneShot(Clip(0.25f));
    Run(2);
    source->PlayOneShot(Clip(0.25f));
    EXPECT_FALSE(source->Voices().front().id == source->Voices().back().id);
    // The first one-shot has now had four frames, its full 0.25 s, and the second only two.
    Run(2);
    EXPECT_EQ(source->Voices().size(), 1u) << "the first ended at 0.25 s, the second plays on";
    EXPECT_TRUE(source->isPlaying());
    Run(2);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(Clip(1.0f));
    source->sceneObject().SetActive(false);
    EXPECT_TRUE(source->Voices().empty()) << "a source switched off falls silent";
}

TEST_F(AudioSourceTest, PlayingAgainStartsANewPlaybackAndTakingTheClipAwayEndsIt)
{
    source->clip = Clip(1.0f);
    source->Play();
    // The id is copied, because the next `Play` puts a new voice in place of this one.
    const auto first = source->Voices().front().id;
    Run(2);
    source->Play();
    EXPECT_NE(source->Voices().front().id, first);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->clip = nullptr;
    Run(1);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
