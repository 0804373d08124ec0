#include <gtest/gtest.h>

#include "module/services/audio_manager.h"
#include "support/boot_fixture.h"

namespace {

using arhunt::AudioManager;

class AudioManagerTest : public BootFixture {
protected:
    AudioManagerTest()
    {
        Boot(R"({"name": "Main", "objects": [{"name": "GameRoot", "components": [{"type": "GameRoot"},
            {"type": "AudioManager", "globalVolume": 0.8, "bgVolume": 0.75, "isLoop": true}],
            "children": [{"name": "BGAudio", "components": [{"type": "AudioSource"}]}]}]})");
        audio = AudioManager::Instance.Get();
        source = audio->BGAudioSource.Get();
        clip = std::make_shared<rt::AudioClip>();
        clip->name = "track";
        clip->frequency = 100;
        clip->samples.assign(100, 0.0f);  // one second
    }
    AudioManager* audio = nullptr;
    rt::AudioSource* source = nullptr;
    std::shared_ptr<rt::AudioClip> clip;
};

TEST_F(AudioManagerTest, TheBackgroundVolumeIsTheGlobalTimesTheBackgroundSetting)
{
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->volume, 0.6f) << "applied at Init";
    audio->SetBGVolume(0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    source->volume = 0.9f;
    audio->SetBGVolume(0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.9f) << "an unchanged value is not applied again";
    audio->SetGlobalVolume(1.0f);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    audio->SetIsMute(true);
    EXPECT_TRUE(source->mute);
}

TEST_F(AudioManagerTest, PlayingKeepsOrChangesTheLoopAndVolumeForLaterTracks)
{
    audio->PlayBGAudio(clip);
    EXPECT_EQ(source->clip, clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(audio->BGVolume(), 0.75f);

    audio->PlayBGAudio(clip, false, 0.3f);
    EXPECT_FALSE(audio->IsLoop());
    EXPECT_FLOAT_EQ(audio->BGVolume(), 0.3f);
    EXPECT_FLOAT_EQ(source->volume, 0.8f * 0.3f);
    audio->PlayBGAudio(clip, false);
    EXPECT_FALSE(source->loop) << "the last loop setting stays";
    for (int i = 0; i < 70; ++i) app.Tick(1.0f / 60);
    EXPECT_FALSE(source->isPlaying()) << "a one-second track without loop has ended";
}

TEST_F(AudioManagerTest, PauseHoldsTheTrackWhereItIsAndClearingSilencesIt)
{
    audio->PlayBGAudio(clip);
    for (int i = 0; i < 30; ++i) app.Tick(1.0f / 60);
    audio->SetIsPause(true);
    const float heldAt = source->time();
    for (int i = 0; i < 30; ++i) app.Tick(1.0f / 60);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), heldAt);
    audio->SetIsPause(false);
    app.Tick(1.0f / 60);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->time(), heldAt);

    audio->ClearBGAudio();
    app.Tick(1.0f / 60);
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioManagerTest, AClipPathThatNamesNoResourceLeavesTheSourceSilent)
{
    audio->PlayBGAudio("no-such-track");
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(source->isPlaying());
    audio->PlayBGAudio(AudioManager::MUSIC_TIMESUP);
    ASSERT_NE(source->clip, nullptr) << "the built-in times-up track";
    EXPECT_GT(source->clip->length(), 0.0f);
}

}  // namespace
