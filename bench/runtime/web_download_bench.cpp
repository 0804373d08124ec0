// Main-loop time of one frame while 20 downloads of 4 MB run at once from the local server.
// Frames are paced at 60 per second as on a device, and only the work of Tick is timed; a new
// batch of downloads starts whenever the last one has finished. Reports the median, the 99th
// percentile, the largest frame and the number of frames over 4 ms besides the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

namespace {

constexpr int kDownloads = 20;
constexpr std::size_t kBytes = 4 * 1024 * 1024;
constexpr auto kFrame = std::chrono::microseconds(16667);

void BM_FrameDuringDownloads(benchmark::State& state)
{
    testing_support::TempDir events;
    std::filesystem::create_directories(events.path() / "files");
    std::ofstream(events.path() / "files/big.bin", std::ios::binary) << std::string(kBytes, 'b');
    testing_support::ServerProcess server({.events = events.path()});
    {
        rt::Application app;
        rt::WebClient web(app);
        std::vector<std::unique_ptr<rt::WebRequest>> batch;
        std::vector<double> frames;
        std::int64_t completed = 0;
        std::int64_t failed = 0;

        for (auto _ : state) {
            if (web.activeCount() == 0) {
                for (const auto& request : batch) {
                    ++completed;
                    if (request->result() != rt::WebResult::Success || request->text().size() != kBytes) ++failed;
                }
                batch.clear();
                for (int i = 0; i < kDownloads; ++i) {
                    batch.push_back(std::make_unique<rt::WebRequest>(rt::WebMethod::Get, server.BaseUrl() + "/files/big.bin"));
                    web.Send(*batch.back());
                }
            }
            const auto start = std::chrono::steady_clock::now();
            app.Tick(1.0f / 60);
            const auto spent = std::chrono::steady_clock::now() - start;
            const double seconds = std::chrono::duration<double>(spent).count();
            state.SetIterationTime(seconds);
            frames.push_back(seconds);
            std::this_thread::sleep_for(kFrame - std::chrono::duration_cast<std::chrono::microseconds>(spent));
        }
        std::ranges::sort(frames);
        state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
        state.counters["p99_ms"] = frames[frames.size() * 99 / 100] * 1e3;
        state.counters["max_ms"] = frames.back() * 1e3;
        state.counters["over_4ms"] = static_cast<double>(std::ranges::count_if(frames, [](double f) { return f > 4e-3; }));
        state.counters["downloads"] = static_cast<double>(completed);
        state.counters["failed"] = static_cast<double>(failed);
    }
}
BENCHMARK(BM_FrameDuringDownloads)->UseManualTime()->Iterations(900)->Unit(benchmark::kMicrosecond);

}  // namespace
