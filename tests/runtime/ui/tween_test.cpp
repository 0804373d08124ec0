/*
 * Drives the tween engine by ticking an application with fixed frames and checks the animated
 * values, the completion callbacks and what ends a tween early. A test starts tweens on
 * transforms, materials or images, sets options on the returned handle and then lets time run.
 * Callbacks capture the test's locals by reference, so these must outlive the ticks that may call
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/core/application.h"
#include "runtime/core/log_capture.h"
#include "runtime/render/material.h"
#include "runtime/ui/image.h"
#include "runtime/ui/tween.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class TweenTest : public ::testing::Test {
protected:
    // Rounds to the nearest whole frame. The float quotient may land just below 30 for 0.5 s, and
    // a plain cast would then lose a frame.
    void Run(float seconds)
    {
        for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames) app.Tick(kFrame);
    }
    rt::Application app;
    // Declared after app, so the application already exists when the current engine is looked up.
    rt::TweenEngine& tweens = rt::TweenEngine::Current();
};

TEST_F(TweenTest, EndsOnTheEndValueAndCompletesOnce)
{
    rt::SceneObject* node = app.CreateObject("text");
    auto* image = node->AddComponent<rt::Image>();
    auto material = std::make_shared<rt::Material>();
    material->SetFloat("_progress", 0.0f);
    int completions = 0;
    tweens.Scale(node->transform(), 1.3f, 0.5f)->OnComplete([&] { ++completions; });
    tweens.Float(material, "_progress", 1.0f, 0.5f)->OnComplete([&] { ++completions; });
    tweens.Color(material, "_Color", {1, 1, 1, 0}, 0.5f)->OnComplete([&] { ++completions; });
    tweens.Color(*image, {1, 0, 0, 0.5f}, 0.5f)->OnComplete([&] { ++completions; });

    Run(0.25f);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(node->transform().localScale.x, 1.0f);
    EXPECT_LT(node->transform().localScale.x, 1.3f);

    // Together with the first 15 frames this makes 0.75 s, well past the 0.5 s duration. Exact
    // equality below shows that the last step lands on the end value itself, and a count of 4 that
    // no callback ran twice.
    Run(0.5f);
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(node->transform().localScale, glm::vec3(1.3f));
    EXPECT_EQ(material->GetFloat("_progress"), 1.0f);
    EXPECT_EQ(material->GetColor("_Color"), glm::vec4(1, 1, 1, 0));
    EXPECT_EQ(image->color, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, OutQuadIsTheDefaultCurve)
{
    rt::SceneObject* node = app.CreateObject("node");
    node->transform().localScale = glm::vec3(0.0f);
    auto linear = app.CreateObject("linear");
    linear->transform().localScale = glm::vec3(0.0f);
    tweens.Scale(node->transform(), 1.0f, 1.0f);
    tweens.Scale(linear->transform(), 1.0f, 1.0f)->SetEase(rt::Ease::Linear);
    Run(0.5f);
    // The curve is 1 - (1 - t)^2, which at t = 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_NEAR(node->transform().localScale.x, 0.75f, 1e-3f) << "half the time, three quarters of the way";
    EXPECT_NEAR(linear->transform().localScale.x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ChainedTweensKeepToTheirTotalTime)
{
    // Ten tweens of 0.31 s, each started by the previous one's completion: 3.1 s in all, however
    // the frames fall.
    rt::SceneObject* node = app.CreateObject("pulse");
    int finished = 0;
    // The function refers to itself by reference and starts the next tween from inside the
    // completion of the one before, until ten have finished.
    std::function<void()> next = [&] {
        if (++finished < 10) tweens.Scale(node->transform(), finished % 2 ? 1.3f : 1.0f, 0.31f)->OnComplete(next);
    };
    tweens.Scale(node->transform(), 1.3f, 0.31f)->OnComplete(next);
    double doneAt = 0;
    // The limit of 10 s on the clock ends the loop if the chain breaks.
    while (finished < 10 && app.clock().time < 10) {
        app.Tick(kFrame);
        doneAt = app.clock().time;
    }
    EXPECT_EQ(finished, 10);
    // One tween lasts 18.6 frames. Rounding each up to 19 would take 190 frames, about 3.17 s,
    // which misses the tolerance of one frame; the time left over in a frame has to pass to the
    // next tween.
    EXPECT_NEAR(doneAt, 3.1, kFrame);
}

TEST_F(TweenTest, PauseAllHoldsRunningTweensAndResumeAllGoesOn)
{
    rt::SceneObject* paused = app.CreateObject("paused");
    int completions = 0;
    tweens.Scale(paused->transform(), 2.0f, 1.0f)->OnComplete([&] { ++completions; });
    Run(0.5f);
    const glm::vec3 held = paused->transform().localScale;

    // The pause applies to tweens that exist at this moment, so the one made afterwards runs to
    // its end.
    tweens.PauseAll();
    rt::SceneObject* fresh = app.CreateObject("fresh");
    tweens.Scale(fresh->transform(), 2.0f, 0.5f);
    Run(2.0f);
    EXPECT_EQ(paused->transform().localScale, held);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(fresh->transform().localScale, glm::vec3(2.0f)) << "made while paused, it runs";

    tweens.ResumeAll();
    // Half of the 1 s tween was still to go, and the time spent paused does not count towards it.
    Run(0.6f);
    EXPECT_EQ(paused->transform().localScale, glm::vec3(2.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsWithoutCompleting)
{
    rt::SceneObject* node = app.CreateObject("gone");
    int completions = 0;
    auto tween = tweens.Scale(node->transform(), 2.0f, 0.5f);
    tween->OnComplete([&] { ++completions; });
    auto material = std::make_shared<rt::Material>();
    tweens.Float(material, "_Alpha", 0.0f, 0.5f)->OnComplete([&] { ++completions; });
    app.Destroy(node);
    // Drops the test's last reference to the material. If the engine kept it alive, the tween
    // would finish and be counted.
    material.reset();
    Run(1.0f);
    EXPECT_EQ(completions, 0);
    // The handle can still be asked after its tween has ended.
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, KilledTweenStopsWhereItIsAndAThrowingCallbackIsLogged)
{
    LogCapture log;
    rt::SceneObject* a = app.CreateObject("a");
    rt::SceneObject* b = app.CreateObject("b");
    auto killed = tweens.Scale(a->transform(), 2.0f, 1.0f);
    // The exception must not escape from Tick: it becomes a log line, and the scale still reaches
    // its end value.
    tweens.Scale(b->transform(), 2.0f, 0.1f)->OnComplete([] { throw std::runtime_error("broken on purpose"); });
    Run(0.5f);
    killed->Kill();
    const glm::vec3 where = a->transform().localScale;
    // Another second would be ample for the half second the tween had left when it was killed.
    Run(1.0f);
    EXPECT_EQ(a->transform().localScale, where);
    EXPECT_EQ(b->transform().localScale, glm::vec3(2.0f));
    EXPECT_TRUE(log.Contains("tween completion failed"));
}

}  // namespace
