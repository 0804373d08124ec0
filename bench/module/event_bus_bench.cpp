// The cost of one bus raise with a single listener.
#include <benchmark/benchmark.h>

#include <string>

#include "module/ui/event_manager.h"

namespace {

struct Counter {
    long seen = 0;
    void OnCount(int seconds, bool paused) { seen += paused ? 0 : seconds; }
};

void RaiseWithOneListener(benchmark::State& state)
{
    Counter counter;
    arhunt::EventManager::AddEventListener<int, bool>("SetCountDown", rt::Bind(&counter, &Counter::OnCount));
    for (auto _ : state) arhunt::EventManager::EventTrigger<int, bool>("SetCountDown", 1, false);
    benchmark::DoNotOptimize(counter.seen);
}
BENCHMARK(RaiseWithOneListener);

}  // namespace
