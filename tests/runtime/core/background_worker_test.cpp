/*
 * Jobs given to a background worker run on its own thread, while their results wait until the main
 * loop hands them over. The fixture tests tick an application to trigger that hand-over; the plain
 * tests own a worker and call `HandOver` themselves or let it be destroyed. Thread ids recorded by
 * the jobs and by a probe's destructor show where each step ran, and frame numbers show when.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "log_capture.h"
#include "runtime/core/application.h"
#include "runtime/core/background_worker.h"
#include "support/tick_until.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits (without frames) until `done` holds; false after five seconds.
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks once more, so a condition that became true right at the deadline still counts.
    return done();
}

class BackgroundWorkerTest : public ::testing::Test {
protected:
    // Ticks until `done` holds; false after five seconds.
    bool TickUntil(const std::function<bool()>& done) { return testing_support::TickUntil(app, done, 5.0); }

    // Declared before `app` and so destroyed after it: lines logged while the application shuts
    // down still find the capture alive.
    LogCapture log;
    rt::Application app;
    const std::thread::id mainThread = std::this_thread::get_id();
};

// Records the thread it is destroyed on.
struct Probe {
    std::shared_ptr<std::atomic<std::thread::id>> destroyedOn;
    ~Probe() { destroyedOn->store(std::this_thread::get_id()); }
};

TEST_F(BackgroundWorkerTest, WorkRunsOffTheMainLoopAndItsResultArrivesOnItInTheLoadPhaseOfALaterFrame)
{
    // Atomic because the worker writes it; the variables below are written in the hand-over, on
    // the main thread, and need no protection.
    std::atomic<std::thread::id> workedOn;
    std::optional<int> handed;
    std::thread::id handedOn;
    std::int64_t handedFrame = -1;
    app.worker().Run(
        [&workedOn] {
            workedOn = std::this_thread::get_id();
            return 42;
        },
        [&](int result) {
            handed = result;
            handedOn = std::this_thread::get_id();
            handedFrame = app.clock().frameCount;
        });
    // The worker takes its jobs in order, so once this release has run, the work's result is
    // queued for its hand-over (the work's own last line comes before that).
    std::atomic<bool> released = false;
    // A shared pointer calls its custom deleter even when it holds null, so this release serves as
    // a marker in the job queue.
    app.worker().Release(std::shared_ptr<void>(nullptr, [&released](void*) { released = true; }));
    ASSERT_TRUE(WaitFor([&] { return released.load(); }));
    EXPECT_FALSE(handed) << "finished work waits for a frame";
    EXPECT_NE(workedOn.load(), mainThread);

    ASSERT_TRUE(TickUntil([&] { return handed.has_value(); }));
    EXPECT_EQ(*handed, 42);
    EXPECT_EQ(handedOn, mainThread);
    // No frame had run when the work finished, so the first tick must deliver the result.
    EXPECT_EQ(handedFrame, 1) << "work finished before a frame is handed over in that frame";
}

TEST_F(BackgroundWorkerTest, WorkQueuedByAHandOverIsHandedOverInALaterFrameEvenWhenItFinishesAtOnce)
{
    std::atomic<bool> secondDone = false;
    std::int64_t firstFrame = -1, secondFrame = -1;
    app.worker().Run([] { return 1; }, [&](int) {
        firstFrame = app.clock().frameCount;
        app.worker().Run([&secondDone] { return secondDone = true; }, [&](bool) { secondFrame = app.clock().frameCount; });
        // Holding the hand-over until the second job is done makes its result ready within the
        // same frame. A worker that kept handing over until its queue was empty would deliver it
        // at once, and both frame numbers would be equal.
        ASSERT_TRUE(WaitFor([&] { return secondDone.load(); }));
    });
    ASSERT_TRUE(TickUntil([&] { return secondFrame >= 0; }));
    EXPECT_GT(secondFrame, firstFrame);
}

TEST_F(BackgroundWorkerTest, WhatEscapesTheWorkIsLoggedOnTheMainLoopAndTheWorkerGoesOn)
{
    bool handed = false;
    app.worker().Run([]() -> int { throw std::runtime_error("damaged archive"); }, [&](int) { handed = true; });
    bool next = false;
    // Jobs run in order, so once this one is handed over the throwing job is already dealt with,
    // and `handed` can be judged.
    app.worker().Run([] { return 0; }, [&](int) { next = true; });
    ASSERT_TRUE(TickUntil([&] { return next; }));
    EXPECT_FALSE(handed);
    EXPECT_TRUE(log.Contains("damaged archive"));
}

TEST_F(BackgroundWorkerTest, AReleasedObjectIsDestroyedOffTheMainLoop)
{
    auto destroyedOn = std::make_shared<std::atomic<std::thread::id>>();
    // The probe is built directly on the heap: a temporary copied from would be destroyed here and
    // record the main thread.
    app.worker().Release(std::unique_ptr<Probe>(new Probe{destroyedOn}));
    // A default-constructed id stands for no thread, which means the destructor has not run yet.
    ASSERT_TRUE(WaitFor([&] { return destroyedOn->load() != std::thread::id(); }));
    EXPECT_NE(destroyedOn->load(), mainThread);
}

TEST(BackgroundWorker, AWaitEndsWhenAHandOverIsReadyOrNothingIsLeftToWaitFor)
{
    rt::BackgroundWorker worker;
    // The hour makes a mistake obvious: the test would hang instead of passing slowly.
    EXPECT_FALSE(worker.WaitForHandOver(std::chrono::hours(1))) << "an idle worker is not waited for";
    std::atomic<bool> go{false};
    int handed = 0;
    worker.Run(
        [&go] {
            while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return 1;
        },
        [&](int value) { handed += value; });
    // The job is still held back by `go`, so there is neither a result nor an idle worker, and
    // only the time-out can end this wait.
    EXPECT_FALSE(worker.WaitForHandOver(std::chrono::milliseconds(30))) << "the time-out ends it";
    // The gate is opened from another thread because this one is about to block in the wait.
    std::thread opener([&go] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        go = true;
    });
    EXPECT_TRUE(worker.WaitForHandOver(std::chrono::hours(1)));
    opener.join();
    EXPECT_EQ(handed, 0) << "waiting hands nothing over";
    // Without an application there is no frame to do this, so the test hands over itself.
    worker.HandOver();
    EXPECT_EQ(handed, 1);
    worker.Release(std::make_unique<int>(1));
    EXPECT_FALSE(worker.WaitForHandOver(std::chrono::hours(1))) << "a release has nothing to hand over";
}

TEST(BackgroundWorker, GoingAwayItFinishesWhatWasQueuedAndDropsTheHandOvers)
{
    auto destroyedOn = std::make_shared<std::atomic<std::thread::id>>();
    bool handed = false;
    {
        rt::BackgroundWorker worker;
        worker.Run(
            [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return 0;
            },
            [&](int) { handed = true; });
        worker.Release(std::unique_ptr<Probe>(new Probe{destroyedOn}));
    }
    // The block's end destroyed the worker, whose destructor must finish the queue, so no waiting
    // is needed before this check.
    EXPECT_NE(destroyedOn->load(), std::thread::id()) << "the release queued behind slow work still ran";
    // The job itself ran, but no one called for its hand-over before the worker went away.
    EXPECT_FALSE(handed);
}

}  // namespace
