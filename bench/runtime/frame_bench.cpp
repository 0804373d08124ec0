// The main loop's own cost per frame: hooks over many objects, and many suspended tasks.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/task.h"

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

void FrameWithUpdatingObjects(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    rt::Application app;
    for (int i = 0; i < objectCount; ++i) app.CreateObject(std::to_string(i))->AddComponent<Spinner>();
    app.Tick(frame);
    for (auto _ : state) app.Tick(frame);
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
    for (auto _ : state) app.Tick(frame);
    state.counters["tasks"] = objectCount;
}
BENCHMARK(FrameResumingNextFrameTasks)->Unit(benchmark::kMicrosecond);

}  // namespace
