/*
 * Runs coroutine tasks on an owner component and checks when they resume, how results and
 * exceptions travel, and what ends them. A started task runs at once up to its first wait; after
 * that, Tick or the completion of an operation carries it on. Steps are written to a list, so a
 * test sees both the order and the moment of a resumption. Tasks are tied to their owner: stopping
 * one, or deactivating or destroying the owner, destroys the suspended frames, which guards inside
 * them make visible.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "log_capture.h"
#include "runtime/core/application.h"

namespace {

struct Owner : rt::Behaviour {};

// Records when a coroutine frame is destroyed.
struct FrameGuard {
    // Points to a flag outside the coroutine, which can still be read when the frame is gone.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class TaskTest : public ::testing::Test {
protected:
    // A quarter second is exact in binary, so times add up without rounding: four frames make
    // exactly one second.
    void Tick() { app.Tick(0.25f); }
    LogCapture log;
    rt::Application app;
    Owner* owner = app.CreateObject("owner")->AddComponent<Owner>();
    std::vector<std::string> steps;
};

TEST_F(TaskTest, StartRunsAtOnceAndWaitsResumeInTheirPhase)
{
    // The captures live in the lambda object, not in the coroutine frame. The lambda therefore has
    // to stay alive while its task runs, which is why it is a named local and not a temporary.
    auto body = [this]() -> rt::Task<> {
        steps.push_back("begin");
        co_await rt::NextFrame{};
        steps.push_back("next frame " + std::to_string(rt::Time::frameCount()));
        co_await rt::EndOfFrame{};
        steps.push_back("end of frame " + std::to_string(rt::Time::frameCount()));
        co_await rt::WaitForSeconds{1.0};
        steps.push_back("after 1 s at " + std::to_string(rt::Time::time()));
    };
    owner->StartTask(body());
    EXPECT_EQ(steps, std::vector<std::string>{"begin"});
    // The first Tick reaches frame 1 and its end, at 0.25 s. One second later is 1.25 s, the fifth
    // Tick; the other three show that nothing more happens.
    for (int i = 0; i < 8; ++i) Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "next frame 1", "end of frame 1", "after 1 s at 1.250000"}));
}

TEST_F(TaskTest, SubTasksStartAtOnceAndHandBackTheirResult)
{
    auto child = [this]() -> rt::Task<int> {
        steps.push_back("child begins");
        co_await rt::NextFrame{};
        steps.push_back("child ends");
        co_return 42;
    };
    auto failing = []() -> rt::Task<int> {
        co_await rt::NextFrame{};
        throw std::out_of_range("no such thing");
    };
    auto parent = [&, this]() -> rt::Task<> {
        int value = co_await child();
        steps.push_back("parent got " + std::to_string(value));
        try {
            co_await failing();
        } catch (const std::out_of_range& e) {
            steps.push_back(std::string("parent caught ") + e.what());
        }
    };
    owner->StartTask(parent());
    EXPECT_EQ(steps, std::vector<std::string>{"child begins"});
    // The child ends in this frame, the parent goes on with 42 and starts the failing task at
    // once. That one waits for the next frame, so its exception reaches the parent in the second
    // Tick.
    Tick();
    Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"child begins", "child ends", "parent got 42", "parent caught no such thing"}));
}

TEST_F(TaskTest, AWaitUntilResumesWhenItsConditionHolds)
{
    bool open = false;
    auto body = [&]() -> rt::Task<> {
        const rt::WaitUntil opened{[&] { return open; }};
        co_await opened;
        steps.push_back("open at frame " + std::to_string(rt::Time::frameCount()));
    };
    owner->StartTask(body());
    Tick();
    Tick();
    // Setting the flag resumes nothing by itself; the condition is looked at in the following
    // Tick, which is frame 3.
    open = true;
    Tick();
    EXPECT_EQ(steps, std::vector<std::string>{"open at frame 3"});
}

TEST_F(TaskTest, ATaskStoppedFromInsideRunsToItsNextSuspensionThenItsFrameGoes)
{
    bool frameGone = false;
    // Filled in when StartTask returns. The body reads it only after its first wait, by which time
    // it is set.
    rt::TaskHandle self;
    auto body = [&]() -> rt::Task<> {
        FrameGuard guard{&frameGone};
        co_await rt::NextFrame{};
        owner->StopTask(self);
        // The guard has not run yet: a running frame cannot be destroyed beneath itself, so the
        // stop takes effect at the next co_await, still within the same Tick.
        steps.push_back(frameGone ? "frame gone under its feet" : "still running after stop");
        co_await rt::NextFrame{};
        steps.push_back("resumed after stop");
    };
    self = owner->StartTask(body());
    Tick();
    EXPECT_TRUE(frameGone);
    EXPECT_FALSE(self.IsRunning());
    Tick();
    EXPECT_EQ(steps, std::vector<std::string>{"still running after stop"});
}

TEST_F(TaskTest, StoppingASuspendedTaskDestroysItAndItsSubTasks)
{
    bool parentGone = false, childGone = false;
    auto child = [&]() -> rt::Task<> {
        FrameGuard guard{&childGone};
        co_await rt::WaitForSeconds{10};
    };
    auto parent = [&]() -> rt::Task<> {
        FrameGuard guard{&parentGone};
        co_await child();
        steps.push_back("parent resumed");
    };
    auto handle = owner->StartTask(parent());
    // The parent is waiting for the child here, so stopping the parent has to take both frames
    // down, before any further Tick.
    owner->StopTask(handle);
    EXPECT_TRUE(parentGone && childGone);
    // 50 frames are 12.5 s, well past the child's 10 s wait, so a wait left behind would have come
    // due.
    for (int i = 0; i < 50; ++i) Tick();
    EXPECT_TRUE(steps.empty());
}

TEST_F(TaskTest, DeactivatingTheOwnerEndsItsTasksButDisablingDoesNot)
{
    // The name is passed by value and so lives in the coroutine frame, apart from the argument of
    // the call.
    auto loop = [this](std::string name) -> rt::Task<> {
        for (;;) {
            co_await rt::NextFrame{};
            steps.push_back(name);
        }
    };
    auto* other = app.CreateObject("other")->AddComponent<Owner>();
    owner->StartTask(loop("a"));
    other->StartTask(loop("b"));
    owner->SetEnabled(false);
    Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
    owner->sceneObject().SetActive(false);
    app.DestroyImmediate(&other->sceneObject());
    // Activating the owner again does not bring its task back; steps stays at the two entries from
    // before.
    owner->sceneObject().SetActive(true);
    Tick();
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(app.tasks().WaitingCount(), 0u);
}

TEST_F(TaskTest, AnExceptionEndsTheTaskAndIsLogged)
{
    auto body = [this]() -> rt::Task<> {
        co_await rt::NextFrame{};
        throw std::invalid_argument("bad answer");
    };
    auto handle = owner->StartTask(body());
    Tick();
    EXPECT_FALSE(handle.IsRunning());
    // The log names the owner's object, the exception type and its text.
    EXPECT_TRUE(log.Contains("task of owner failed: std::invalid_argument: bad answer"));
    Tick();
}

TEST_F(TaskTest, AwaitingAnOperationResumesWhenItCompletes)
{
    struct Manual : rt::AsyncOperation {
        // Makes completion callable from the test, which thus chooses the moment.
        void Finish() { Complete(); }
    };
    auto op = std::make_shared<Manual>();
    auto body = [&]() -> rt::Task<> {
        co_await op;
        steps.push_back("done");
        auto request = rt::Resources::LoadAsync<rt::TextAsset>("nothing/here");
        co_await request;
        steps.push_back(request->Asset<rt::TextAsset>() ? "loaded" : "missing");
    };
    owner->StartTask(body());
    Tick();
    EXPECT_TRUE(steps.empty());
    op->Finish();
    // The waiting task resumes inside Finish itself, without a Tick, and runs on to its next wait,
    // the load.
    EXPECT_EQ(steps, std::vector<std::string>{"done"});
    // A load of a missing resource completes too, only without an asset, so the task is not left
    // hanging.
    Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"done", "missing"}));
}


TEST_F(TaskTest, ATaskWhoseOwnerGoesWhileItWaitsIsNeverResumed)
{
    struct Manual : rt::AsyncOperation {
        void Finish() { Complete(); }
    };
    auto op = std::make_shared<Manual>();
    bool resumed = false;
    auto forever = []() -> rt::Task<> { co_await rt::WaitForSeconds{100}; };
    // One entry for each kind of wait. The functions stay in this list while their tasks exist,
    // and they refer to op and resumed by reference, so each round sees the current values.
    const std::vector<std::pair<const char*, std::function<rt::Task<>()>>> waits = {
        {"next frame", [&]() -> rt::Task<> { co_await rt::NextFrame{}; resumed = true; }},
        {"end of frame", [&]() -> rt::Task<> { co_await rt::EndOfFrame{}; resumed = true; }},
        {"seconds", [&]() -> rt::Task<> { co_await rt::WaitForSeconds{0.1}; resumed = true; }},
        {"condition",
         [&]() -> rt::Task<> {
             // Remembers the frame in which the wait began, so the condition would already hold in
             // the next one.
             const rt::WaitUntil later{[start = rt::Time::frameCount()] { return rt::Time::frameCount() > start; }};
             co_await later;
             resumed = true;
         }},
        {"operation", [&]() -> rt::Task<> { co_await op; resumed = true; }},
        {"load", [&]() -> rt::Task<> { co_await rt::Resources::LoadAsync<rt::TextAsset>("nothing/here"); resumed = true; }},
        {"sub-task", [&]() -> rt::Task<> { co_await forever(); resumed = true; }},
    };
    for (const auto& [name, wait] : waits) {
        SCOPED_TRACE(name);
        // A fresh operation for each round, since Finish has completed the previous one.
        op = std::make_shared<Manual>();
        auto* waiter = app.CreateObject("waiter")->AddComponent<Owner>();
        const rt::TaskHandle task = waiter->StartTask(wait());
        // The owner goes while the task is suspended; what follows then triggers the events it was
        // waiting for.
        app.DestroyImmediate(&waiter->sceneObject());
        op->Finish();
        // Three frames are 0.75 s, enough for the next frame, its end, the 0.1 s wait, the
        // condition and the load to come due.
        for (int i = 0; i < 3; ++i) Tick();
        EXPECT_FALSE(resumed);
        EXPECT_FALSE(task.IsRunning());
    }
    // The 100 s wait of the sub-task would not come due in this test; the count shows that it was
    // dropped and is not just still pending.
    EXPECT_EQ(app.tasks().WaitingCount(), 0u);
}

}  // namespace
