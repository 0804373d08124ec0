/*
 * Tests a model's click animation and two ways of turning an object. Ticks of 1/60 s drive
 * everything, so durations are checked as frame counts. PlayClick starts the click clip, and the
 * ticks that follow bring the controller back to idle and call the report callback for the right
 * pattern. The turning test boots a scene of its own, with a Rotator and an ObjectController on
 * one object.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "module/periphery/object_controller.h"
#include "runtime/math/euler.h"
#include "support/boot_fixture.h"

namespace {

class ViewerTest : public BootFixture {
protected:
    // Boots a viewer whose child model has a short click clip and a looping idle clip, then
    // initialises the controller with the given pattern name, which decides whether a click is
    // reported.
    arhunt::ObjectController& Model(const std::string& pattern)
    {
        Boot(R"({"name": "Main", "objects": [{"name": "Viewer", "components": [{"type": "ObjectController"}],
                 "children": [{"name": "ModelObject", "components": [
                     {"type": "Animator", "clips": [{"name": "click", "length": 0.25}, {"name": "idle", "length": 1, "loop": true}],
                      "defaultState": "idle"}]}]}]})");
        auto* controller = app.FindObject("Viewer")->GetComponent<arhunt::ObjectController>();
        arhunt::ModelPosition model;
        // The pattern is optional, so it has to be created before its name can be set.
        model.patternEntity.emplace();
        model.patternEntity->name = pattern;
        controller->Init(model, false);
        return *controller;
    }
    int FramesUntilIdle(arhunt::ObjectController& controller)
    {
        int frames = 0;
        // State 3 lasts while a click is in progress. The limit of 200 frames keeps a click that
        // never ends from hanging the test.
        while (controller.state == 3 && frames < 200) {
            app.Tick(1.0f / 60);
            ++frames;
        }
        return frames;
    }
};

TEST_F(ViewerTest, AClickPlaysOnceAtATimeAndReportsARedPacketHalfASecondAfterItsClip)
{
    auto& controller = Model("kqred");
    std::vector<std::string> reported;
    const auto report = [&](const arhunt::ModelPosition& model) { reported.push_back(*model.patternEntity->name); };
    ASSERT_TRUE(controller.PlayClick({}, report));
    EXPECT_FALSE(controller.PlayClick({}, report)) << "not while a click plays";
    EXPECT_EQ(controller.animation->currentState(), "click");
    const int first = FramesUntilIdle(controller);
    // 0.25 s is 15 frames; half a second is 30, and one more is needed to get past it, about 46 in
    // all.
    EXPECT_NEAR(first, 15 + 31, 2) << "the clip's 0.25 s, then past half a second of frames";
    EXPECT_EQ(reported, std::vector<std::string>{"kqred"});

    ASSERT_TRUE(controller.PlayClick({}, report));
    // Without the second wait only the clip's 15 or so frames remain, well below 46 - 20 = 26.
    EXPECT_LT(FramesUntilIdle(controller), first - 20) << "the frame count is kept: later clicks do not wait again";
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(ViewerTest, OtherModelsAreNotReportedAndAModelWithoutAnimationDoesNotPlay)
{
    // This name begins with "kqred", so a comparison of the beginning alone would wrongly report
    // it.
    auto& controller = Model("kqredpack");
    bool reported = false;
    ASSERT_TRUE(controller.PlayClick({}, [&](const arhunt::ModelPosition&) { reported = true; }));
    FramesUntilIdle(controller);
    EXPECT_FALSE(reported) << "only the pattern named exactly kqred";

    // The earlier click has already ended, so the refusal comes from the missing animation and not
    // from a click in progress.
    controller.animation = nullptr;
    EXPECT_FALSE(controller.PlayClick({}, {}));
}

TEST_F(ViewerTest, ARotatorSpinsAtItsSpeedAndTheSmoothTurnEndsOnItsAngle)
{
    Boot(R"({"name": "Main", "objects": [{"name": "Spinner", "components": [{"type": "Rotator", "speed": [0, 90, 0]},
                                                                            {"type": "ObjectController"}]}]})");
    auto* spinner = app.FindObject("Spinner");
    // Sixty ticks make one second, which at 90 degrees per second is a quarter turn about y.
    for (int i = 0; i < 60; ++i) app.Tick(1.0f / 60);
    EXPECT_NEAR(rt::QuatToEuler(spinner->transform().rotation()).y, 90.0f, 0.5f);

    // Both components turn the same transform, so the rotator has to stop before the smooth turn
    // can be measured.
    spinner->GetComponent<arhunt::Rotator>()->SetEnabled(false);
    auto* controller = spinner->GetComponent<arhunt::ObjectController>();
    // The argument is the angle to end on, not an amount to add: the turn starts near 90 and must
    // finish at 180, not 270.
    controller->StartTask(controller->SmoothlyRotateCamera(180.0f));
    for (int i = 0; i < 100; ++i) app.Tick(1.0f / 60);
    EXPECT_GT(std::abs(rt::QuatToEuler(spinner->transform().rotation()).y - 180.0f), 1.0f) << "still turning at 1.7 s";
    // 220 ticks in all, about 3.7 s, by which time the turn must have landed on its angle.
    for (int i = 0; i < 120; ++i) app.Tick(1.0f / 60);
    EXPECT_NEAR(rt::QuatToEuler(spinner->transform().rotation()).y, 180.0f, 0.01f);
}

}  // namespace
