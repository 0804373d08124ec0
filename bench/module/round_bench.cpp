// Whole rounds of the main scene against the local event server, without drawing: the start-up,
// the scan (the vision backend looking at a poster in the simulated camera), the hunt (the device
// turning, models revealed), the result and three replays, with 3 and with 20 trigger pictures,
// paced at 60 frames a second as on a device. Reports each phase's frame times on the main
// thread (wall and CPU): the 95th percentile and the largest. The poster in view is the first of
// the trigger pictures. `ThirtyReplays` plays thirty replays back to back and reports the tracker
// library's size, the memory and the main thread's time of the first and the last rounds.
// Run on the release preset, pinned to one core: `taskset -c 14 build/release/bench/round_bench`.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>

#include "module/frame/deploy_settings.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/ui_manager.h"
#include "module/ui/windows/ui_over_window.h"
#include "pack/model_set.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/device/persistent_data.h"
#include "runtime/web/web_client.h"
#include "support/event_dir_builder.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/test_photographs.h"

namespace arhunt {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr int kCountDown = 8;  // seconds of hunt a round
const std::vector<std::string> kModels = {"RedCube", "BlueBall", "GoldCone"};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The event: `pictures` trigger pictures cut from the photographs, three models at points in
// front of where the device starts, and plays enough for every replay.
void WriteEvent(testing_support::EventDirBuilder& events, std::size_t pictures, int plays)
{
    events.CompleteEvent().PlayLog("7", 0, plays, kCountDown);
    nlohmann::json images = nlohmann::json::array();
    const std::vector<rt::Texture> posters = testing_support::PhotoPosters(pictures);
    for (std::size_t i = 0; i < posters.size(); ++i) {
        const std::string name = "poster" + std::to_string(i);
        images.push_back({{"arEventId", 7}, {"imageName", name}, {"triggerUrl", "{{server}}/files/" + name + ".png"}});
        events.File(name + ".png", testing_support::PngBytes(posters[i]));
    }
    events.TriggerImages("7", images);
    nlohmann::json arrangement = nlohmann::json::array();
    const int places[] = {333, 227, 315};
    for (std::size_t i = 0; i < kModels.size(); ++i)
        arrangement.push_back({{"locationNum", places[i]},
                               {"patternSign", "s" + std::to_string(i)},
                               {"patternEntity",
                                {{"id", places[i]},
                                 {"name", kModels[i]},
                                 {"androidUploadUrl", "{{server}}/files/models/" + kModels[i]},
                                 {"androidMd5Sign", "v1"},
                                 {"clickAniName", "click"},
                                 {"clickMusic", "click"},
                                 {"remark", "看到"},
                                 {"promptWord", "找到"},
                                 {"start", 0.5},
                                 {"end", 3.0}}}});
    events.Arrangement("7", arrangement);
    for (const pack::ModelSpec& spec : pack::ModelSet())
        if (std::ranges::find(kModels, spec.name) != kModels.end()) pack::WriteModelBundle(spec, events.Root() / "files" / "models", false);
}

enum class Phase { StartUp, Scan, Hunt, Result };
const char* const kPhaseNames[] = {"startup", "scan", "hunt", "result"};

struct Times {
    std::vector<double> wall, cpu;
    int trackerOn = 0;  // frames that began with the image tracker on
};

// The rounds of one session: the application, its simulated camera and the frames measured by phase.
class Rounds {
public:
    Rounds(const testing_support::ServerProcess& server, const std::filesystem::path& data, bool paced)
        : paced(paced)
    {
        rt::PersistentData::SetFolder(data);
        app = std::make_unique<rt::Application>(ARHUNT_BENCH_CONTENT);
        camera = std::make_shared<rt::SimulatedCamera>();
        camera->SetBackdrop(testing_support::PhotoScene(0));
        rt::Pose poster;
        poster.position = {0.0f, 0.0f, 0.45f};
        poster.rotation = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
        camera->Place(testing_support::PhotoPosters(1)[0], poster, 0.25f);
        app->Service<rt::ARSystem>().SetBackend(std::make_shared<rt::VisionBackend>(camera));
        web = std::make_unique<rt::WebClient>(*app);
        app->LoadScene(rt::SceneData::FromJson(
            nlohmann::json::parse(std::ifstream(std::string(ARHUNT_BENCH_CONTENT) + "/Scenes/Main.scene.json"))));
        (void)server;
    }
    ~Rounds()
    {
        web.reset();
        app.reset();
        rt::PersistentData::SetFolder({});
    }

    // The start-up up to the scan: until every trigger picture has been handed to the tracker.
    bool StartUp()
    {
        ARManager* ar = ARManager::Instance.Get();
        if (!Until(Phase::StartUp, [&] { return ar->myRuntimeImageLibrary != nullptr; })) return false;
        ar->CallAppFun("u1;d1;t1;7");
        MainSceneLogic* logic = nullptr;
        return Until(Phase::StartUp, [&] {
            logic = MainSceneLogic::Instance.Get();
            return logic && logic->augmentTotal > 0 && logic->augmentAdded >= logic->augmentTotal;
        });
    }
    // A round from the scan to the result shown for a second; the replay first unless `first`.
    bool Round(bool first)
    {
        round = first ? 0 : round + 1;
        const double cpuStart = ThreadCpuSeconds();
        const auto wallStart = Clock::now();
        camera->devicePose.rotation = glm::quat(1, 0, 0, 0);
        if (!first) {
            UI_OverWindow* over = UIManager::Instance->Find<UI_OverWindow>();
            if (!over || !over->action) return false;
            over->action();
        }
        MainSceneLogic* logic = MainSceneLogic::Instance.Get();
        if (!Until(Phase::Scan, [&] { return logic->Play().snaped; })) return false;
        float yaw = 0.0f;
        const bool ended = Until(Phase::Hunt, [&] {
            yaw += 30.0f * kFrame;
            camera->devicePose.rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
            const UI_OverWindow* over = UIManager::Instance->Find<UI_OverWindow>();
            return over && over->sceneObject().activeInHierarchy();
        });
        if (!ended) return false;
        for (int i = 0; i < 60; ++i) Frame(Phase::Result);
        roundCpu.push_back(ThreadCpuSeconds() - cpuStart);
        roundWall.push_back(std::chrono::duration<double>(Clock::now() - wallStart).count());
        return true;
    }

    void Report(benchmark::State& state) const
    {
        // Rounds 1..3 are the replays: their phases together, and the first round's on their own.
        std::map<std::string, Times> merged;
        for (const auto& [key, times] : phases) {
            const std::string name = (key.first > 0 ? "replay_" : "") + std::string(kPhaseNames[static_cast<int>(key.second)]);
            Times& into = merged[name];
            into.wall.insert(into.wall.end(), times.wall.begin(), times.wall.end());
            into.cpu.insert(into.cpu.end(), times.cpu.begin(), times.cpu.end());
            into.trackerOn += times.trackerOn;
        }
        for (auto& [name, times] : merged) {
            Put(state, name + "_", times.wall);
            Put(state, name + "_cpu_", times.cpu);
            state.counters[name + "_frames"] = static_cast<double>(times.wall.size());
            state.counters[name + "_tracker_on"] = static_cast<double>(times.trackerOn);
        }
    }

    std::size_t LibraryCount() const { return ARManager::Instance->myRuntimeImageLibrary->count(); }
    std::vector<double> roundCpu, roundWall;

private:
    static void Put(benchmark::State& state, const std::string& prefix, std::vector<double> frames)
    {
        if (frames.empty()) return;
        std::ranges::sort(frames);
        state.counters[prefix + "p95_ms"] = frames[frames.size() * 95 / 100] * 1e3;
        state.counters[prefix + "max_ms"] = frames.back() * 1e3;
    }

    void Frame(Phase phase)
    {
        Times& times = phases[{round, phase}];
        if (const ARManager* ar = ARManager::Instance.Get(); ar && ar->arTrackedImageManager && ar->arTrackedImageManager->IsEnabled())
            ++times.trackerOn;
        const auto start = Clock::now();
        const double cpu = ThreadCpuSeconds();
        app->Tick(kFrame);
        times.wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        times.cpu.push_back(ThreadCpuSeconds() - cpu);
        if (paced) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        } else {
            // Back to back, but never a frame while the worker has work and nothing to hand over.
            app->worker().WaitForHandOver(std::chrono::milliseconds(2));
        }
    }
    bool Until(Phase phase, const std::function<bool()>& done)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            Frame(phase);
        }
        return true;
    }

    bool paced;
    int round = 0;
    std::unique_ptr<rt::Application> app;
    std::shared_ptr<rt::SimulatedCamera> camera;
    std::unique_ptr<rt::WebClient> web;
    std::map<std::pair<int, Phase>, Times> phases;
};

struct Server {
    testing_support::EventDirBuilder events;
    std::unique_ptr<testing_support::ServerProcess> process;

    Server(std::size_t pictures, int plays)
    {
        WriteEvent(events, pictures, plays);
        process = std::make_unique<testing_support::ServerProcess>(testing_support::ServerSettings{events.Root()});
        DeploySettings deploy;
        deploy.eventApiProduction = deploy.eventApiStaging = process->BaseUrl() + "/api/shop/";
        deploy.configServer = deploy.configServerStaging = process->BaseUrl();
        deploy.trackingHost = process->BaseUrl();
        deploy.barrageHost = process->BaseUrl() + "/";
        deploy.hostPackage = "arhunt.host";
        DeploySettings::Set(deploy);
    }
};

int Cores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    return CPU_COUNT(&cores);
}

void RoundAndThreeReplays(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    // OpenCV's threads, as many as the cores given (a phone gives the tracker its own).
    cv::setNumThreads(Cores());
    const auto pictures = static_cast<std::size_t>(state.range(0));
    Server server(pictures, 10);
    for (auto _ : state) {
        testing_support::TempDir data;
        Rounds rounds(*server.process, data.path(), true);
        bool played = rounds.StartUp();
        for (int round = 0; played && round < 4; ++round) played = rounds.Round(round == 0);
        if (!played) {
            state.SkipWithError("a round did not reach its end");
            break;
        }
        rounds.Report(state);
        state.counters["pictures"] = static_cast<double>(rounds.LibraryCount());
    }
    state.counters["cores"] = Cores();
}
BENCHMARK(RoundAndThreeReplays)->Arg(3)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

void ThirtyReplays(benchmark::State& state)
{
    rt::PlatformLog::SetEnabled(false);
    cv::setNumThreads(Cores());
    Server server(3, 40);
    for (auto _ : state) {
        testing_support::TempDir data;
        Rounds rounds(*server.process, data.path(), false);
        bool played = rounds.StartUp() && rounds.Round(true);
        const double firstMegabytes = ResidentMegabytes();
        for (int replay = 0; played && replay < 30; ++replay) played = rounds.Round(false);
        if (!played) {
            state.SkipWithError("a round did not reach its end");
            break;
        }
        const auto mean = [](const std::vector<double>& v, std::size_t from, std::size_t count) {
            double sum = 0.0;
            for (std::size_t i = from; i < from + count; ++i) sum += v[i];
            return sum / static_cast<double>(count) * 1e3;
        };
        const std::size_t n = rounds.roundCpu.size();
        state.counters["pictures"] = static_cast<double>(rounds.LibraryCount());
        state.counters["rss_mb_round1"] = firstMegabytes;
        state.counters["rss_mb_round31"] = ResidentMegabytes();
        state.counters["round_cpu_ms_2to4"] = mean(rounds.roundCpu, 1, 3);
        state.counters["round_cpu_ms_last3"] = mean(rounds.roundCpu, n - 3, 3);
        state.counters["round_wall_ms_2to4"] = mean(rounds.roundWall, 1, 3);
        state.counters["round_wall_ms_last3"] = mean(rounds.roundWall, n - 3, 3);
    }
}
BENCHMARK(ThirtyReplays)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace arhunt
