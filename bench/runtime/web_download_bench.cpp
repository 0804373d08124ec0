// Main-loop time of one frame while 20 downloads of 4 MB run at once from the local server.
// Frames are paced at 60 per second as on a device. All the main thread does between two
// frames is timed: reading the finished batch, letting its requests go (with their bodies),
// making and sending the next batch, and Tick. A new batch starts whenever the last one has
// finished. Reports, of the frames' wall time and of the main thread's CPU time in them, the
// median, the 99th percentile, the largest frame and the number of frames over 4 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/core/application.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"
#include "support/server_process.h"
#include "support/frame_times.h"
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
        testing_support::FrameTimes frames;
        std::int64_t completed = 0;
        std::int64_t failed = 0;

        for (auto _ : state) {
            frames.Begin();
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
            app.Tick(1.0f / 60);
            const double seconds = frames.End();
            state.SetIterationTime(seconds);
            std::this_thread::sleep_for(kFrame - std::chrono::duration<double>(seconds));
        }
        frames.Report(state);
        state.counters["downloads"] = static_cast<double>(completed);
        state.counters["failed"] = static_cast<double>(failed);
    }
}
BENCHMARK(BM_FrameDuringDownloads)->UseManualTime()->Iterations(900)->Unit(benchmark::kMicrosecond);

}  // namespace
