/*
 * Plays short clips frame by frame and checks when their events reach a component on the same
 * object, and how states and parameters behave. The fixture loads an animator from JSON beside a
 * counter that listens for ClickCallback. Run advances the app at 60 frames a second; an event
 * whose time is passed becomes a message, and the counter notes the clip time it sees. Times are
 * thus exact only to a frame, and the tests leave room for that.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../core/log_capture.h"
#include "runtime/core/application.h"
#include "runtime/render/animator.h"

namespace {

// Counts the animation events that reach it by name, with the clip time they arrived at.
class EventCounter : public rt::Behaviour {
public:
    std::vector<float> clickTimes;
    rt::Animator* animator = nullptr;
    bool replayOnClick = false;

    void Awake() override
    {
        RegisterMessage("ClickCallback", [this](const std::string&) {
            // Noted before any replay, for two reasons: Play would change the state time, and the
            // size check below counts this event, so only the very first one restarts the clip.
            clickTimes.push_back(animator->stateTime());
            if (replayOnClick && clickTimes.size() == 1) animator->Play("Play");
        });
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest()
    {
        auto* object = app.CreateObject("GameObject");
        counter = object->AddComponent<EventCounter>();
        animator = object->AddComponent<rt::Animator>();
        // The message handler reads this pointer only when an event arrives, so setting it after
        // the component was added is early enough, as long as no frame has run.
        counter->animator = animator;
        // The clip called idle belongs to the state Spin, not to the state Idle. It loops and has
        // its event at time 0; click has none until a test adds it.
        animator->LoadProperties(nlohmann::json::parse(R"({
            "clips": [{"name": "click", "length": 1.2}, {"name": "idle", "length": 0.5, "loop": true,
                       "events": [{"time": 0.0, "function": "ClickCallback"}]}],
            "states": [{"name": "Idle", "clip": ""}, {"name": "Play", "clip": "click"}, {"name": "Spin", "clip": "idle"}],
            "parameters": [{"name": "Running", "type": "bool", "default": 0}],
            "defaultState": "Idle"})"));
    }
    void Run(float seconds)
    {
        // The cast cuts off the fraction, so 0.5 is added to round to the nearest frame: 0.1
        // seconds gives 6 frames even if the product falls just short of 6.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f + 0.5f); ++frame) app.Tick(1.0f / 60);
    }

    // Declared before app, so it exists before the first message can be logged and is destroyed
    // after the app.
    LogCapture log;
    rt::Application app;
    EventCounter* counter = nullptr;
    rt::Animator* animator = nullptr;
};

TEST_F(AnimatorTest, AnEventAddedToAClipCallsItsMethodOnceWhenPlaybackPassesIt)
{
    animator->FindClip("click")->AddEvent({1.05f, "ClickCallback", {}});
    animator->Rebind();
    animator->Play("Play");
    Run(1.0f);
    EXPECT_TRUE(counter->clickTimes.empty());
    Run(0.1f);
    ASSERT_EQ(counter->clickTimes.size(), 1u);
    EXPECT_GE(counter->clickTimes[0], 1.05f);
    // The event fires on the first frame at or past its time, hence at most one frame late, with a
    // little slack for rounding.
    EXPECT_LT(counter->clickTimes[0], 1.05f + 1.0f / 60 + 1e-4f);
    EXPECT_TRUE(animator->isPlaying());
    Run(1.0f);
    EXPECT_EQ(counter->clickTimes.size(), 1u);
    EXPECT_FALSE(animator->isPlaying());
    // Click does not loop: after 2.1 seconds in all, its time stands at the clip's length.
    EXPECT_FLOAT_EQ(animator->stateTime(), 1.2f);
}

TEST_F(AnimatorTest, ALoopingClipFiresEachRoundAndAnEventAtZeroFiresOnStart)
{
    animator->Play("Spin");
    Run(1.2f);  // rounds start at 0, 0.5 and 1.0
    EXPECT_EQ(counter->clickTimes.size(), 3u);
    EXPECT_TRUE(animator->isPlaying());
}

TEST_F(AnimatorTest, AMethodThatRestartsTheClipStopsTheRestOfTheOldPlayback)
{
    counter->replayOnClick = true;
    auto* clip = animator->FindClip("click");
    clip->AddEvent({0.5f, "ClickCallback", {}});
    clip->AddEvent({0.5f, "ClickCallback", {}});
    animator->Play("Play");
    Run(0.6f);
    // The first event restarts the clip at about 0.5, so the second one, due at the same moment,
    // is dropped. The new playback has only reached about 0.1 by now.
    EXPECT_EQ(counter->clickTimes.size(), 1u) << "the second event belongs to the playback that was replaced";
    Run(0.5f);
    // The new playback is at about 0.6, past both events. They add two to the first, and neither
    // restarts the clip again.
    EXPECT_EQ(counter->clickTimes.size(), 3u) << "the new playback reaches both events";
}

TEST_F(AnimatorTest, StatesParametersAndUnknownNames)
{
    EXPECT_EQ(animator->currentState(), "Idle") << "the default state starts when enabled";
    animator->SetBool("Running", true);
    EXPECT_TRUE(animator->GetBool("Running"));
    animator->Play("Missing");
    EXPECT_TRUE(log.Contains("Animator on GameObject: no state Missing"));
    // An unknown state is logged and leaves the current one in place.
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->Rebind();
    EXPECT_FALSE(animator->GetBool("Running")) << "parameters return to their defaults";

    animator->FindClip("click")->AddEvent({0.1f, "NobodyHasThis", {}});
    animator->Play("Play");
    Run(0.2f);
    // An event that no component has registered for is reported in the log by its function name.
    EXPECT_TRUE(log.Contains("NobodyHasThis"));
}

}  // namespace
