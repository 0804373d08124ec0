// The cost of one bus raise: with a single listener on the bus, and with one listener on every
// event of the module's catalogue, as when all windows are up. Each run removes what it added.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"

namespace {

using arhunt::EventManager;

struct Counter {
    long seen = 0;
    void OnCount(int seconds, bool paused) { seen += paused ? 0 : seconds; }
};

void RaiseWithOneListener(benchmark::State& state)
{
    Counter counter;
    const auto listener = rt::Bind(&counter, &Counter::OnCount);
    EventManager::AddEventListener(arhunt::events::SetCountDown, listener);
    for (auto _ : state) EventManager::EventTrigger(arhunt::events::SetCountDown, 1, false);
    EventManager::RemoveEventListener(arhunt::events::SetCountDown, listener);
    benchmark::DoNotOptimize(counter.seen);
}
BENCHMARK(RaiseWithOneListener);

void RaiseWithTheWholeCatalogueListenedTo(benchmark::State& state)
{
    long seen = 0;
    std::vector<std::function<void()>> removals;
    arhunt::events::ForEachEvent([&]<class... Args>(arhunt::EventName<Args...> event) {
        const rt::Listener<Args...> listener([&seen](Args...) { ++seen; });
        EventManager::AddEventListener(event, listener);
        removals.push_back([event, listener] { EventManager::RemoveEventListener(event, listener); });
    });
    for (auto _ : state) EventManager::EventTrigger(arhunt::events::SetCountDown, 1, false);
    for (const auto& removal : removals) removal();
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(RaiseWithTheWholeCatalogueListenedTo);

}  // namespace
