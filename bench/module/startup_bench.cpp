// The start-up against a server that adds 50 ms to every answer: the time from the host's
// session (CallAppFun) to the trigger image added to the tracker's library, with a cold cache,
// next to the sum of the round trips the start-up makes one after another (play log,
// configuration, the panel pictures it waits for, the trigger-image query, the trigger image),
// each measured alone through the same web client. Then a second start-up on the warm cache
// counts the image requests it sends. The frames run back to back, so a frame costs only its
// own work. Run on the release preset, pinned: `taskset -c 0,1 build/release/bench/startup_bench`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "module/session/ar_manager.h"
#include "module/frame/deploy_settings.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/device/persistent_data.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"
#include "support/event_dir_builder.h"
#include "support/server_process.h"
#include "support/temp_dir.h"

namespace arhunt {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs frames back to back until `done`; false after 30 s.
bool TickUntil(rt::Application& app, const std::function<bool()>& done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        app.Tick(static_cast<float>(kFrame));
    }
    return true;
}

struct StartUp {
    double seconds = 0.0;
    std::size_t imageRequests = 0;
};

// One start-up in a fresh application on the data folder `data`.
StartUp RunStartUp(const testing_support::ServerProcess& server, const std::filesystem::path& data)
{
    rt::PersistentData::SetFolder(data);
    rt::Application app(ARHUNT_BENCH_CONTENT);
    app.Service<rt::ARSystem>().SetBackend(std::make_shared<rt::VisionBackend>(std::make_shared<rt::SimulatedCamera>()));
    rt::WebClient web(app);
    app.LoadScene(rt::SceneData::FromJson(nlohmann::json::parse(std::ifstream(std::string(ARHUNT_BENCH_CONTENT) + "/Scenes/Main.scene.json"))));
    ARManager* ar = ARManager::Instance.Get();
    TickUntil(app, [&] { return ar->myRuntimeImageLibrary != nullptr; });
    const std::size_t before = server.RequestLog().size();
    const auto start = Clock::now();
    ar->CallAppFun("u1;d1;t1;7");
    if (!TickUntil(app, [&] { return ar->myRuntimeImageLibrary->count() >= 1; })) return {-1.0, 0};
    StartUp result{Seconds(Clock::now() - start), 0};
    const auto log = server.RequestLog();
    for (std::size_t i = before; i < log.size(); ++i)
        if (log[i].value("path", "").starts_with("/files/")) ++result.imageRequests;
    return result;
}

// The start-up's sequential round trips, each sent alone: what the start-up cannot go below.
double SequentialRoundTrips(const std::string& base)
{
    rt::Application app;
    rt::WebClient web(app);
    const std::string targets[] = {
        "/api/shop/user/event/v2/queryEventLogInfo?ssoUserId=u1&deviceId=d1&eventId=7",
        "/ar/config/zxr/EventConfig_7.json",
        "/files/panels/exit.png",
        "/api/shop/user/event/arConfig?ssoUserId=u1&deviceId=d1&eventId=7",
        "/files/poster.png",
    };
    double sum = 0.0;
    for (const std::string& target : targets) {
        rt::WebRequest request(rt::WebMethod::Get, base + target);
        const auto start = Clock::now();
        web.Send(request);
        TickUntil(app, [&] { return request.isDone(); });
        sum += Seconds(Clock::now() - start);
    }
    return sum;
}

void StartUpToTriggerImages(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    testing_support::EventDirBuilder events;
    events.CompleteEvent();
    testing_support::ServerSettings settings{events.Root()};
    settings.faults = nlohmann::json::array({{{"pathPrefix", "/"}, {"fault", "stall"}, {"seconds", 0.05}}});
    testing_support::ServerProcess server(settings);
    DeploySettings deploy;
    deploy.eventApiProduction = server.BaseUrl() + "/api/shop/";
    deploy.configServer = server.BaseUrl();
    deploy.trackingHost = server.BaseUrl();
    deploy.hostPackage = "arhunt.host";
    DeploySettings::Set(deploy);

    double startUps = 0.0, roundTrips = 0.0, warmImageRequests = 0.0;
    for (auto _ : state) {
        testing_support::TempDir data;
        const StartUp cold = RunStartUp(server, data.path());
        const StartUp warm = RunStartUp(server, data.path());
        const double trips = SequentialRoundTrips(server.BaseUrl());
        if (cold.seconds < 0 || warm.seconds < 0) {
            state.SkipWithError("the trigger image never reached the tracker");
            break;
        }
        state.SetIterationTime(cold.seconds);
        startUps += cold.seconds;
        roundTrips += trips;
        warmImageRequests += static_cast<double>(warm.imageRequests);
    }
    rt::PersistentData::SetFolder({});
    const double n = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = 1000.0 * startUps / n;
    state.counters["round_trips_ms"] = 1000.0 * roundTrips / n;
    state.counters["bound_ms"] = 1000.0 * (1.1 * roundTrips / n + 3 * kFrame);
    state.counters["warm_image_requests"] = warmImageRequests / n;
}
BENCHMARK(StartUpToTriggerImages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace arhunt
