/*
 * Covers the two ways code reaches its receivers here: jobs queued for the main thread, and game
 * events sent by commands to registered listeners. Jobs may be added from another thread and run
 * inside app.Tick, in the order they were queued. Events call their listeners directly when
 * triggered, from lists that belong to the running application, so a list ends with its
 * application.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "module/frame/commands.h"
#include "module/frame/logger.h"
#include "module/frame/main_thread_dispatcher.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "support/boot_fixture.h"

namespace {

class DispatchTest : public BootFixture {
protected:
    // The fixture's `app` is a base member and is therefore built before this initialiser uses it.
    arhunt::MainThreadDispatcher* dispatcher = app.CreateObject("d")->AddComponent<arhunt::MainThreadDispatcher>();
    std::vector<std::string> ran;
};

TEST_F(DispatchTest, JobsRunInOrderAndJobsAddedByJobsRunInTheSameDrain)
{
    EXPECT_EQ(arhunt::MainThreadDispatcher::wkr.Get(), dispatcher);
    EXPECT_EQ(arhunt::Logger::Lines().back(), "MainThreadDispatcher-Awake");
    app.Tick(0.1f);  // an empty queue does nothing
    dispatcher->AddJob([&] { ran.push_back("A"); });
    dispatcher->AddJob([&] {
        ran.push_back("B");
        // Queued while B runs, when C is already waiting, so D goes behind C and still runs in the
        // same Tick.
        dispatcher->AddJob([&] { ran.push_back("D"); });
    });
    dispatcher->AddJob([&] { ran.push_back("C"); });
    app.Tick(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST_F(DispatchTest, AWaitingThreadLogsAndHandsJobsWhileTheMainLoopDrains)
{
    constexpr int kJobs = 2000;
    arhunt::Logger::LogSingle("dispatch test");  // the list is the program's: only this test's lines count
    std::atomic<bool> go{false};
    // A plain int is enough: the other thread only queues the jobs, and the increments happen on
    // the thread that calls Tick.
    int done = 0;
    std::thread waiting([&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < kJobs; ++i) {
            arhunt::Logger::Log("waiting " + std::to_string(i));
            dispatcher->AddJob([&done, i] { done += (i >= 0); });
        }
    });
    go = true;
    // The frame limit turns a lost job into a failed count instead of an endless loop.
    for (int frame = 0; frame < 100000 && done < kJobs; ++frame) {
        arhunt::Logger::Log("main " + std::to_string(frame));
        app.Tick(1.0f / 60);
    }
    waiting.join();
    // Runs whatever was queued after the last frame of the loop; after the join nothing more can
    // arrive.
    app.Tick(1.0f / 60);
    EXPECT_EQ(done, kJobs);
    auto lines = arhunt::Logger::Lines();
    // Counts only the other thread's lines, since the main loop's are mixed in. Exactly 2000 means
    // that concurrent logging lost none.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("waiting ", 0) == 0; }),
              kJobs);
}

struct Listener {
    int calls = 0;
    void OnEvent() { ++calls; }
    // Removes itself while the trigger is still going through the list, which the event must
    // withstand.
    void Leave()
    {
        ++calls;
        arhunt::GameCloseEvent::UnRegister(rt::Bind(this, &Listener::Leave));
    }
};

// The game events' listener lists are the running application's.
class GameEvents : public ::testing::Test {
protected:
    rt::Application app;
};

TEST_F(GameEvents, RegisterTwiceRunsTwiceAndUnRegisterTakesOne)
{
    arhunt::TimesStartEvent::Trigger();  // nobody listens: nothing happens
    Listener l;
    arhunt::TimesUpEvent::Register(rt::Bind(&l, &Listener::OnEvent));
    arhunt::TimesUpEvent::Register(rt::Bind(&l, &Listener::OnEvent));
    arhunt::TimesUpCommand().Excute();
    EXPECT_EQ(l.calls, 2);
    arhunt::TimesUpEvent::UnRegister(rt::Bind(&l, &Listener::OnEvent));
    arhunt::TimesUpCommand().Excute();
    // One registration of two is left, so the second command adds 1 to 2.
    EXPECT_EQ(l.calls, 3);
    arhunt::EnterDoorCommand().Excute();
    EXPECT_EQ(l.calls, 3) << "each event class has its own list";
    arhunt::TimesUpEvent::UnRegister(rt::Bind(&l, &Listener::OnEvent));
}

TEST_F(GameEvents, AListenerThatUnRegistersItselfGetsThisTriggerOnly)
{
    Listener l;
    arhunt::GameCloseEvent::Register(rt::Bind(&l, &Listener::Leave));
    arhunt::GameCloseCommand().Excute();
    arhunt::GameCloseCommand().Excute();
    EXPECT_EQ(l.calls, 1);
}

TEST(GameEventsOfARun, AModuleStartedAnewHearsNoListenerOfTheRunBefore)
{
    Listener l;
    {
        rt::Application first;
        arhunt::GameCloseEvent::Register(rt::Bind(&l, &Listener::OnEvent));
        arhunt::GameCloseCommand().Excute();
        EXPECT_EQ(l.calls, 1);
    }
    // Triggering with no application alive must be harmless too.
    arhunt::GameCloseCommand().Excute();  // between runs: nobody listens
    rt::Application next;
    arhunt::GameCloseCommand().Excute();
    EXPECT_EQ(l.calls, 1) << "the listener of the first run is gone with it";
}

}  // namespace
