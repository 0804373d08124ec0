// The cost of one bus raise, on one core: with a single listener on the bus, and with one
// listener on every event of the module's catalogue, as when all windows are up. The bus is the
// application's, so each run makes one (and the raise finds the bus among its services).
#include <benchmark/benchmark.h>

#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/connection.h"

namespace {

using arhunt::EventManager;

struct Counter {
    long seen = 0;
    void OnCount(int seconds, bool paused) { seen += paused ? 0 : seconds; }
};

void RaiseWithOneListener(benchmark::State& state)
{
    rt::Application app;
    Counter counter;
    const rt::Connection listening =
        EventManager::AddEventListener(arhunt::events::SetCountDown, rt::Bind(&counter, &Counter::OnCount));
    for (auto _ : state) EventManager::EventTrigger(arhunt::events::SetCountDown, 1, false);
    benchmark::DoNotOptimize(counter.seen);
}
BENCHMARK(RaiseWithOneListener);

void RaiseWithTheWholeCatalogueListenedTo(benchmark::State& state)
{
    rt::Application app;
    long seen = 0;
    rt::ScopedConnections listening;
    arhunt::events::ForEachEvent([&]<class... Args>(arhunt::EventName<Args...> event) {
        listening.Add(EventManager::AddEventListener(event, rt::Listener<Args...>([&seen](Args...) { ++seen; })));
    });
    for (auto _ : state) EventManager::EventTrigger(arhunt::events::SetCountDown, 1, false);
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(RaiseWithTheWholeCatalogueListenedTo);

}  // namespace
