/*
 * Drives the audio manager in a booted scene and advances it by frames of fixed length, so that
 * clips end on a known frame. Background music plays on one source found below the manager's
 * object, while effects take players from the pool, sound under a common root or under the object
 * they follow, and return to the pool when their clip has ended. The volume, mute and pause
 * settings live in the manager and are applied to the background source as well as to effect
 * players as they are handed out. Clips are built in memory with chosen sample counts and rates,
 * which makes their lengths exact.
 */
#include <gtest/gtest.h>

#include "module/services/audio_manager.h"
#include "module/services/pool_manager.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/transform.h"
#include "support/boot_fixture.h"

namespace {

using arhunt::AudioManager;

// Boots the manager together with the GameRoot and PoolManager components and keeps direct
// pointers to the manager and its background source. The pointers belong to the scene and hold
// only as long as it does.
class AudioManagerTest : public BootFixture {
protected:
    AudioManagerTest()
    {
        // The two children are found by their names: BGAudio carries the background source, and
        // PoolRoot is where waiting players are parked.
        Boot(R"({"name": "Main", "objects": [{"name": "GameRoot", "components": [{"type": "GameRoot"},
            {"type": "AudioManager", "globalVolume": 0.8, "bgVolume": 0.75, "isLoop": true}, {"type": "PoolManager"}],
            "children": [{"name": "BGAudio", "components": [{"type": "AudioSource"}]}, {"name": "PoolRoot"}]}]})");
        // The instance is set while the scene boots, so it can be read only after Boot.
        audio = AudioManager::Instance.Get();
        source = audio->BGAudioSource.Get();
        clip = std::make_shared<rt::AudioClip>();
        clip->name = "track";
        clip->frequency = 100;
        // 100 samples at 100 per second. The content is silence, since only the length matters to
        // these tests.
        clip->samples.assign(100, 0.0f);  // one second
    }
    // Frames of 1/16 s, so that a quarter-second effect ends on the fourth.
    void Run(int frames)
    {
        // 0.0625 is exact in binary, so adding it up gives no rounding error and a frame count
        // stands for an exact time.
        for (int i = 0; i < frames; ++i) app.Tick(0.0625f);
    }
    static std::shared_ptr<rt::AudioClip> Effect()
    {
        // Four samples at 16 per second last 0.25 s, which is four frames of Run. A new clip is
        // made on each call.
        auto effect = std::make_shared<rt::AudioClip>();
        effect->frequency = 16;
        effect->samples.assign(4, 0.0f);
        return effect;
    }
    // Tells whether a player is parked in the pool: switched off itself, not merely through a
    // parent, and placed under a holder named AudioPlay that hangs below PoolRoot. The parent is
    // tested before its name is read, since a player at the top level has none.
    static bool IsPooled(const rt::AudioSource* player)
    {
        const rt::SceneObject* holder = player->sceneObject().parent();
        return !player->sceneObject().activeSelf() && holder && holder->name == "AudioPlay" && holder->parent() &&
               holder->parent()->name == "PoolRoot";
    }

    AudioManager* audio = nullptr;
    rt::AudioSource* source = nullptr;
    std::shared_ptr<rt::AudioClip> clip;
};

TEST_F(AudioManagerTest, TheBackgroundVolumeIsTheGlobalTimesTheBackgroundSetting)
{
    ASSERT_NE(source, nullptr);
    // The scene sets 0.8 and 0.75, and 0.8 * 0.75 = 0.6. With the background setting at 0.5 the
    // product is 0.4.
    EXPECT_FLOAT_EQ(source->volume, 0.6f) << "applied at Init";
    audio->SetBGVolume(0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    // Writes past the manager, to the source itself, so that the next call shows whether the
    // volume is applied once more. An unchanged setting leaves a volume changed from outside
    // alone.
    source->volume = 0.9f;
    audio->SetBGVolume(0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.9f) << "an unchanged value is not applied again";
    audio->SetGlobalVolume(1.0f);
    // The global setting also reaches the source: 1.0 times the background setting of 0.5 that is
    // still in force.
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
    audio->SetIsMute(true);
    EXPECT_TRUE(source->mute);
}

TEST_F(AudioManagerTest, PlayingKeepsOrChangesTheLoopAndVolumeForLaterTracks)
{
    // With loop and volume left out, the scene's settings are used: looping, at 0.75.
    audio->PlayBGAudio(clip);
    EXPECT_EQ(source->clip, clip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(audio->BGVolume(), 0.75f);

    // Values given with a track become the manager's settings and do not end with the track. The
    // volume on the source is again a product, 0.8 * 0.3 = 0.24.
    audio->PlayBGAudio(clip, false, 0.3f);
    EXPECT_FALSE(audio->IsLoop());
    EXPECT_FLOAT_EQ(audio->BGVolume(), 0.3f);
    EXPECT_FLOAT_EQ(source->volume, 0.8f * 0.3f);
    audio->PlayBGAudio(clip, false);
    EXPECT_FALSE(source->loop) << "the last loop setting stays";
    // 70 frames of 1/60 s make about 1.17 s, safely past the end of the one-second clip. A looping
    // track would still be playing.
    for (int i = 0; i < 70; ++i) app.Tick(1.0f / 60);
    EXPECT_FALSE(source->isPlaying()) << "a one-second track without loop has ended";
}

TEST_F(AudioManagerTest, PauseHoldsTheTrackWhereItIsAndClearingSilencesIt)
{
    audio->PlayBGAudio(clip);
    // Half a second puts the position in the middle of the clip, where a restart from zero could
    // be told from a continuation.
    for (int i = 0; i < 30; ++i) app.Tick(1.0f / 60);
    audio->SetIsPause(true);
    const float heldAt = source->time();
    // Time goes on for another half second while paused, and the position must not move with it.
    for (int i = 0; i < 30; ++i) app.Tick(1.0f / 60);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), heldAt);
    audio->SetIsPause(false);
    app.Tick(1.0f / 60);
    EXPECT_TRUE(source->isPlaying());
    // A position later than the held one shows that the track went on from there and did not start
    // over.
    EXPECT_GT(source->time(), heldAt);

    // Clearing takes the clip off the source as well as stopping it, so nothing is left to resume.
    audio->ClearBGAudio();
    app.Tick(1.0f / 60);
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioManagerTest, AClipPathThatNamesNoResourceLeavesTheSourceSilent)
{
    // An unknown path is not an error for the caller: the source simply has no clip.
    audio->PlayBGAudio("no-such-track");
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(source->isPlaying());
    audio->PlayBGAudio(AudioManager::MUSIC_TIMESUP);
    ASSERT_NE(source->clip, nullptr) << "the built-in times-up track";
    EXPECT_GT(source->clip->length(), 0.0f);
}

TEST_F(AudioManagerTest, EffectPlayersComeFromThePoolAndGoBackWhenTheirClipHasEnded)
{
    const auto effect = Effect();
    // The arguments after the position are the volume scale and whether the sound is spatial. The
    // second call leaves them out and gets a spatial player.
    audio->PlayOnShot(effect, glm::vec3(1, 2, 3), 0.5f, false);
    audio->PlayOnShot(effect, glm::vec3(0, 0, 4));
    ASSERT_EQ(audio->audioPlayList.size(), 2u);
    rt::AudioSource* flat = audio->audioPlayList[0].Get();
    rt::AudioSource* spatial = audio->audioPlayList[1].Get();
    ASSERT_NE(flat, spatial) << "the first was still sounding: a second copy is made";
    ASSERT_TRUE(audio->audioPlayRoot);
    EXPECT_EQ(audio->audioPlayRoot->name, "AudioPlayRoot");
    EXPECT_EQ(flat->sceneObject().parent(), audio->audioPlayRoot.Get());
    EXPECT_EQ(flat->sceneObject().name, "AudioPlay");
    EXPECT_EQ(flat->transform().position(), glm::vec3(1, 2, 3));
    // The flag ends up as the blend of the source: 0 is heard the same everywhere, 1 is placed
    // fully in space.
    EXPECT_FLOAT_EQ(flat->spatialBlend, 0.0f);
    EXPECT_FLOAT_EQ(spatial->spatialBlend, 1.0f);
    ASSERT_EQ(flat->Voices().size(), 1u);
    // The scale given with the call belongs to the single voice, apart from the volume of the
    // player itself.
    EXPECT_FLOAT_EQ(flat->Voices()[0].volumeScale, 0.5f);

    // Three frames are 3/16 s, one short of the clip's quarter second. The fourth reaches the end,
    // and the player must be back in the pool within that same frame.
    Run(3);
    EXPECT_TRUE(flat->isPlaying());
    EXPECT_FALSE(IsPooled(flat));
    Run(1);
    EXPECT_TRUE(IsPooled(flat)) << "back in its pool at the clip's end";
    EXPECT_TRUE(IsPooled(spatial));

    audio->PlayOnShot(effect, glm::vec3(0.0f));
    // The list gains an entry for each hand-out, not for each player, so entries 0 and 2 now refer
    // to the same one.
    ASSERT_EQ(audio->audioPlayList.size(), 3u) << "a player handed out again is listed again";
    EXPECT_EQ(audio->audioPlayList[2].Get(), flat) << "the oldest waiting player, re-activated";
    EXPECT_TRUE(flat->sceneObject().activeInHierarchy());
    EXPECT_EQ(flat->sceneObject().parent(), audio->audioPlayRoot.Get());
    // This player was flat the first time. A reused player still carries its old settings, so they
    // have to be set again on each hand-out.
    EXPECT_FLOAT_EQ(flat->spatialBlend, 1.0f);
    EXPECT_TRUE(flat->isPlaying());
}

TEST_F(AudioManagerTest, ACallbackRunsItsDelayAfterTheClipsEndAndNeverForADestroyedPlayer)
{
    int calls = 0;
    // The clip ends on frame 4 and the delay of 2 s is 32 more frames, so the callback is due on
    // frame 36.
    audio->PlayOnShot(Effect(), glm::vec3(0.0f), 1, true, [&calls] { ++calls; }, 2.0f);
    rt::SceneObject* chest = app.CreateObject("Chest");
    chest->transform().SetPosition({0, 1, 5});
    rt::Component* follower = chest->AddComponent<rt::AudioSource>();
    int followerCalls = 0;
    // Given a component in place of a position, the player is attached to that component's object
    // and takes its place in the scene.
    audio->PlayOnShot(Effect(), *follower, 1, true, [&followerCalls] { ++followerCalls; });
    rt::AudioSource* player = audio->audioPlayList[1].Get();
    EXPECT_EQ(player->sceneObject().parent(), chest);
    EXPECT_EQ(player->transform().position(), glm::vec3(0, 1, 5)) << "it sounds from the chest";
    // The player is a child of the chest and is destroyed along with it, while its clip is still
    // sounding and its callback is still waiting.
    app.Destroy(chest);

    // 35 frames, one before the callback is due. The next Run(1) reaches frame 36.
    Run(4 + 31);
    EXPECT_EQ(calls, 0) << "a frame short of two seconds after the end";
    Run(1);
    EXPECT_EQ(calls, 1);
    // A long run afterwards would show a callback that repeats, or a late one for the destroyed
    // player.
    Run(40);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(followerCalls, 0) << "its player went with the chest";

    ASSERT_EQ(audio->audioPlayList.size(), 2u) << "the dead entry stays until a settings change";
    // Changing a setting goes through the list and drops entries whose player is gone. The
    // undamaged player stays listed although it is back in the pool.
    audio->SetEffectVolume(0.5f);
    EXPECT_EQ(audio->audioPlayList.size(), 1u);
}

TEST_F(AudioManagerTest, MuteVolumeAndPauseReachTheBackgroundAndTheEffectsHandedOutAfterThem)
{
    // Started before the settings change, this player is the one that must not be touched by it.
    audio->PlayOnShot(Effect(), glm::vec3(0.0f));
    rt::AudioSource* before = audio->audioPlayList[0].Get();
    audio->PlayBGAudio(clip);
    audio->SetIsMute(true);
    audio->SetEffectVolume(0.5f);
    audio->SetIsPause(true);
    EXPECT_TRUE(source->mute);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(before->mute) << "a player already sounding keeps its settings";
    EXPECT_TRUE(before->isPlaying());

    audio->PlayOnShot(Effect(), glm::vec3(0.0f));
    rt::AudioSource* after = audio->audioPlayList[1].Get();
    EXPECT_TRUE(after->mute);
    // The effect volume is scaled by the global one just as the background is: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(after->volume, 0.5f * 0.8f);
    EXPECT_TRUE(after->isPaused()) << "handed out while paused, it starts paused";
    EXPECT_FALSE(after->isPlaying());

    audio->SetIsPause(false);
    EXPECT_TRUE(source->isPlaying());
    // The pause applies at the moment of hand-out, so a player taken after it is lifted starts at
    // once.
    audio->PlayOnShot(Effect(), glm::vec3(0.0f));
    EXPECT_TRUE(audio->audioPlayList[2]->isPlaying());
}

TEST_F(AudioManagerTest, EffectsByPathPlayBuiltInClipsAndAMissingClipMakesNoPlayer)
{
    // A path without a resource and an empty clip both have to end before a player is taken, or a
    // player would be occupied with nothing to play.
    audio->PlayOnShot("no-such-sound", glm::vec3(0.0f));
    audio->PlayOnShot(AudioManager::Clip{}, glm::vec3(0.0f));
    EXPECT_TRUE(audio->audioPlayList.empty());
    EXPECT_FALSE(audio->audioPlayRoot) << "nothing was handed out";

    audio->PlayOnShot(AudioManager::MUSIC_HIT, glm::vec3(0.0f));
    ASSERT_EQ(audio->audioPlayList.size(), 1u);
    const auto voices = audio->audioPlayList[0]->Voices();
    ASSERT_EQ(voices.size(), 1u);
    // The clip sits on the voice and not on the source, so it is checked there.
    EXPECT_EQ(voices[0].clip->name, "hit");
    EXPECT_GT(voices[0].clip->length(), 0.0f);

    // Destroys the root together with the player under it. The next effect must notice that the
    // root is gone and not use the dead reference or the dead player.
    app.DestroyImmediate(audio->audioPlayRoot.Get());
    audio->PlayOnShot(AudioManager::MUSIC_HIT, glm::vec3(0.0f));
    ASSERT_TRUE(audio->audioPlayRoot) << "made again when it is gone";
    EXPECT_EQ(audio->audioPlayList.back()->sceneObject().parent(), audio->audioPlayRoot.Get());
}

using AudioManagerWithoutSourcesTest = BootFixture;

TEST_F(AudioManagerWithoutSourcesTest, ClearingAndEffectsWithoutABackgroundSourceOrTemplateDoNothing)
{
    // Here the BGAudio child is left out and the template path leads nowhere, so neither
    // background music nor effects have anything to play on.
    Boot(R"({"name": "Main", "objects": [{"name": "GameRoot", "components": [{"type": "GameRoot"},
        {"type": "AudioManager", "audioPlayTemplate": "Prefabs/NoSuchPlayer"}, {"type": "PoolManager"}],
        "children": [{"name": "PoolRoot"}]}]})");
    AudioManager* audio = AudioManager::Instance.Get();
    // The calls must pass without touching the absent source. That they return at all is part of
    // the test.
    audio->ClearBGAudio();
    audio->PlayBGAudio(AudioManager::MUSIC_TIMESUP);
    audio->PlayOnShot(AudioManager::MUSIC_HIT, glm::vec3(0.0f));
    EXPECT_TRUE(audio->audioPlayList.empty());
    const auto lines = PlatformLines();
    // The gaps are reported in the log with the name or path that was looked for, which is the
    // only sign of them, since the calls themselves report nothing.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AudioManager: no background source at BGAudio"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AudioManager: no effect player template at Prefabs/NoSuchPlayer"),
              lines.end());
}

}  // namespace
