// A whole check of the demo event by arhunt-check's library: the four answers read strictly,
// nine panel pictures and three posters decoded, the posters validated and scored, twelve
// bundles loaded with their templates instantiated and sounds decoded.
#include <benchmark/benchmark.h>

#include "check/directory_source.h"
#include "check/event_check.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

void CheckDemoEvent(benchmark::State& state)
{
    testing_support::TempDir dir;
    const auto event = dir.path() / "event";
    if (testing_support::RunProgram({ARHUNT_CONTENT, event.string()}, dir.path() / "content.log") != 0) {
        state.SkipWithError("arhunt-content failed");
        return;
    }
    for (auto _ : state) {
        check::DirectorySource source(event, "8801");
        const check::Findings findings = check::CheckEvent(source);
        if (findings.ExitStatus() != 0) state.SkipWithError("the demo event does not check clean");
        benchmark::DoNotOptimize(findings.all().size());
    }
}
BENCHMARK(CheckDemoEvent)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
