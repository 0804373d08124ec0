// The main loop's own cost per frame: hooks over many objects, and many suspended tasks. Tick
// is all the main thread does between the frames here; besides the mean, the median, 99th
// percentile and largest frame are reported.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/task.h"
#include "support/frame_times.h"

namespace {

struct Spinner : rt::Behaviour {
    float angle = 0.0f;
    void Update() override { angle += rt::Time::deltaTime(); }
};

struct Waiter : rt::Behaviour {
    long resumes = 0;
    rt::Task<> Loop()
    {
        for (;;) {
            co_await rt::NextFrame{};
            ++resumes;
        }
    }
};

constexpr int objectCount = 10000;
constexpr float frame = 1.0f / 60;

// Times each frame of the benchmark's loop with all the main thread does in it.
void TimeFrames(rt::Application& app, benchmark::State& state)
{
    testing_support::FrameTimes frames;
    for (auto _ : state) {
        frames.Begin();
        app.Tick(frame);
        frames.End();
    }
    frames.Report(state);
}

void FrameWithUpdatingObjects(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    rt::Application app;
    for (int i = 0; i < objectCount; ++i) app.CreateObject(std::to_string(i))->AddComponent<Spinner>();
    app.Tick(frame);
    TimeFrames(app, state);
    state.counters["objects"] = objectCount;
}
BENCHMARK(FrameWithUpdatingObjects)->Unit(benchmark::kMicrosecond);

void FrameResumingNextFrameTasks(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    rt::Application app;
    auto* owner = app.CreateObject("owner")->AddComponent<Waiter>();
    for (int i = 0; i < objectCount; ++i) owner->StartTask(owner->Loop());
    app.Tick(frame);
    TimeFrames(app, state);
    state.counters["tasks"] = objectCount;
}
BENCHMARK(FrameResumingNextFrameTasks)->Unit(benchmark::kMicrosecond);

}  // namespace
