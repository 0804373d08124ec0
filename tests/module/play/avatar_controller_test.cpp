// A placed model's behaviour: the click animation with its sound and particles, and the
// callback made once when the animation reaches its event.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "model_templates.h"
#include "module/frame/logger.h"
#include "module/play/avatar_controller.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/core/time.h"

namespace arhunt {
namespace {

// Drives AvatarController on models built from generated templates, with the platform log silenced
// and messages read back through Logger. Place instantiates a template in the fixture's
// application and puts the controller on the child named GameObject, and Run then moves virtual
// time on in frames of a sixtieth of a second. Two tests stop just before and just after the
// expected event, so that an early or late callback shows in the counter.
class AvatarControllerTest : public ::testing::Test {
protected:
    AvatarControllerTest() { rt::PlatformLog::SetSink([](std::string_view) {}); }
    ~AvatarControllerTest() override { rt::PlatformLog::SetSink({}); }

    AvatarController& Place(const std::string& model)
    {
        rt::SceneObject* object = app.Instantiate(*ModelTemplate(model));
        rt::SceneObject* child = object->Find("GameObject");
        EXPECT_NE(child, nullptr);
        return *child->AddComponent<AvatarController>();
    }
    // Frames until `seconds` of virtual time have passed.
    void Run(double seconds)
    {
        // The 1e-9 margin ends the loop when the summed frame times land a hair short of the end;
        // without it such rounding would cost one more frame.
        const double end = rt::Time::time() + seconds;
        while (rt::Time::time() < end - 1e-9) app.Tick(1.0f / 60);
    }

    rt::Application app;
};

TEST_F(AvatarControllerTest, ThePlayCallbackComesOnceAtItsTimeWithSoundAndSparks)
{
    AvatarController& avatar = Place("RedCube");
    ASSERT_TRUE(avatar.animator);
    ASSERT_TRUE(avatar.audioSource);
    ASSERT_EQ(avatar.particleSystems.size(), 1u);
    int calls = 0;
    // The callback arrives although the clip name given is "whatever", so the names passed in do
    // not choose what is played. The time 1.05 lies between the two stops below, at about 1.0 and
    // 1.1 seconds.
    avatar.Play("Other", "whatever", 1.05f, [&] { ++calls; });
    EXPECT_EQ(avatar.animator->currentState(), "Play") << "the state Play is fixed";
    EXPECT_TRUE(avatar.audioSource->isPlaying());
    EXPECT_TRUE(avatar.particleSystems[0]->isPlaying());
    Run(1.0);
    EXPECT_EQ(calls, 0);
    Run(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(avatar.called);
    // A replay of the clip and a direct call of the event handler must both leave the count at 1.
    avatar.DoPLay();
    Run(1.3);
    avatar.ClickCallback();
    EXPECT_EQ(calls, 1) << "later events of the clip do nothing";
    EXPECT_THAT(Logger::Lines(), ::testing::Contains("Invoke---"));
}

TEST_F(AvatarControllerTest, ATimeOfOneSecondOrLessPutsTheEventAtTheClipsEnd)
{
    AvatarController& avatar = Place("BlueBall");
    const float length = avatar.animator->FindClip("click")->length;
    int calls = 0;
    avatar.Play("Play", "click", 0.5f, [&] { ++calls; });
    // The stops lie a tenth of a second before and after the clip's end. In a clip longer than 0.6
    // seconds, an event left at the requested 0.5 would already show at the first.
    Run(length - 0.1);
    EXPECT_EQ(calls, 0);
    Run(0.2);
    EXPECT_EQ(calls, 1);
}

TEST_F(AvatarControllerTest, WithoutAnimatorOrClickClipNothingCallsBack)
{
    AvatarController& plain = Place("GoldCone");
    EXPECT_FALSE(plain.animator);
    int calls = 0;
    plain.Play("Play", "click", 1.05f, [&] { ++calls; });
    EXPECT_TRUE(plain.audioSource->isPlaying()) << "the sound still plays";

    AvatarController& renamed = Place("GreenDrum");
    // The clip is looked up by the name "click", so after the renaming the animator is there but
    // the event has no clip to sit on.
    renamed.animator->FindClip("click")->name = "wave";
    renamed.Play("Play", "click", 1.05f, [&] { ++calls; });
    Run(2.0);
    EXPECT_EQ(calls, 0);
    EXPECT_THAT(Logger::Lines(), ::testing::Contains("AddEvent: the model GameObject has no clip click"));
}

TEST_F(AvatarControllerTest, RunningFlipsTheAnimatorFlagAndStopClearsIt)
{
    AvatarController& avatar = Place("RedCube");
    // SendMessage finds its method by name at run time, so renaming DoRun, Stop or StopAudio would
    // break this without a compile error.
    avatar.sceneObject().SendMessage("DoRun");
    EXPECT_TRUE(avatar.running);
    EXPECT_TRUE(avatar.animator->GetBool("Running"));
    avatar.sceneObject().SendMessage("Stop");
    EXPECT_FALSE(avatar.animator->GetBool("Running"));
    avatar.PlayAudio();
    avatar.sceneObject().SendMessage("StopAudio");
    EXPECT_FALSE(avatar.audioSource->isPlaying());
}

}  // namespace
}  // namespace arhunt
