// arhunt-sim: boots the module's scene and runs it in virtual time, writing a trace.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>

#include <unistd.h>
#include <functional>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "desktop/desktop_host.h"
#include "desktop/download_progress.h"
#include "tracing/host_trace.h"
#include "desktop/scenario.h"
#include "desktop/scenario_runner.h"
#include "desktop/sim_drawing.h"
#include "desktop/sim_options.h"
#include "tracing/trace_writer.h"
#include "tracing/hunt_tracer.h"
#include "desktop/progress_line.h"
#include "desktop/recognition_cue.h"
#include "desktop/room_steps.h"
#include "tracing/module_trace.h"
#include "module/frame/deploy_settings.h"
#include "tracing/trace_watch.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/audio/audio_output.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/template.h"
#include "runtime/core/thread_name.h"
#include "runtime/host/host_bridge.h"
#include "runtime/input/input.h"
#include "runtime/web/web_client.h"
#include "runtime/device/files.h"
#include "runtime/device/permissions.h"
#include "runtime/device/persistent_data.h"

namespace {

// The scene object that carries the AR manager: the host's messages go to it.
constexpr const char* kHostMessageObject = "GameRoot";

// The bridge the module calls the host through. With a trace, each call is followed by what the
// Java host classes received ("host" lines) and, if it failed, why ("hostFailed").
std::shared_ptr<rt::HostBridge> HostBridgeFor(desktop::DesktopHost* host, tracing::TraceWriter* trace)
{
    std::shared_ptr<rt::HostBridge> bridge = host ? host->bridge() : std::make_shared<rt::NullHostBridge>();
    if (!trace) return bridge;
    return std::make_shared<tracing::TracingHostBridge>(
        bridge, [host, trace](const rt::HostCall& call, const rt::HostResult& result) {
            if (host) {
                for (const auto& received : host->TakeCalls())
                    trace->Write("host",
                                 {{"class", received.className}, {"method", received.method}, {"args", received.args}});
            }
            if (!result.ok)
                trace->Write("hostFailed", {{"class", call.className}, {"method", call.method}, {"error", result.error}});
        });
}

// Every exchange of the web client goes to the trace (if any) and counts towards the downloads'
// progress, whose line `onProgress` gets whenever a download finishes.
void WatchWebExchanges(rt::WebClient& web, tracing::TraceWriter* trace, const std::string& trackingHost,
                       std::function<void(const std::string&)> onProgress)
{
    auto progress = std::make_shared<desktop::DownloadProgress>(trackingHost);
    web.SetObserver([trace, trackingHost, progress, onProgress = std::move(onProgress)](const rt::WebExchange& exchange) {
        if (trace) tracing::TraceExchange(*trace, exchange, trackingHost);
        if (auto line = progress->Seen(exchange)) onProgress(*line);
    });
}

// The content folder's deployment settings with the command line's replacements.
bool InstallDeploySettings(const desktop::SimOptions& options)
{
    arhunt::DeploySettings settings = arhunt::DeploySettings::Current();
    for (const auto& [key, value] : options.deploy) {
        if (!settings.SetValue(key, value)) {
            std::fprintf(stderr, "arhunt-sim: --deploy %s: no such deployment setting\n", key.c_str());
            return false;
        }
    }
    arhunt::DeploySettings::Set(std::move(settings));
    return true;
}

std::filesystem::path ExecutableFolder(const char* argv0)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::absolute(argv0).parent_path() : self.parent_path();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    auto options = desktop::ParseSimOptions(argc, argv, error);
    if (!options) {
        std::fputs(error.c_str(), stderr);
        return 2;
    }
    if (options->content.empty()) {
        auto found = desktop::FindContentFolder(ExecutableFolder(argv[0]));
        // A build folder outside the source tree: the content of the tree it was built from.
        if (!found) found = desktop::FindContentFolder(ARHUNT_SOURCE_TREE);
        if (!found) {
            std::fputs("arhunt-sim: no content folder found above the executable; pass --content DIR\n", stderr);
            return 2;
        }
        options->content = *found;
    }

    if (options->data.empty()) options->data = desktop::DefaultDataFolder();
    if (!rt::Files::CreateDirectory(options->data)) {
        std::fprintf(stderr, "arhunt-sim: cannot create the data folder %s\n", options->data.c_str());
        return 2;
    }
    rt::PersistentData::SetFolder(options->data);

    // Quiet by default: a progress line, warnings and errors; the module's own lines only with
    // --verbose (the trace has them either way).
    desktop::ProgressLine progress(stderr, isatty(fileno(stderr)) != 0);
    rt::Connection consoleListener;
    if (!options->verbose) {
        rt::PlatformLog::SetSink([](std::string_view) {});
        consoleListener = rt::PlatformLog::AddListener([](const rt::LogEntry& entry) {
            if (entry.type != rt::LogType::Log)
                std::fprintf(stderr, "arhunt: %.*s\n", static_cast<int>(entry.message.size()), entry.message.data());
        });
    }

    std::unique_ptr<tracing::TraceWriter> trace;
    tracing::TraceWatch watch;
    if (!options->trace.empty()) {
        trace = std::make_unique<tracing::TraceWriter>(options->trace);
        if (!trace->IsOpen()) {
            std::fprintf(stderr, "arhunt-sim: cannot write the trace %s\n", options->trace.c_str());
            return 2;
        }
        trace->SetWatch(&watch);
        rt::PlatformLog::SetHook([&trace](std::string_view line) { trace->Write("log", {{"line", line}}); });
        rt::ThreadName::SetObserver([&trace](std::string_view name, std::string_view event) {
            trace->Write("thread", {{"name", name}, {"event", event}});
        });
    }

    std::vector<desktop::ScenarioStep> steps;
    if (!options->script.empty()) {
        auto read = desktop::ReadScenario(options->script, error);
        if (!read) {
            std::fprintf(stderr, "arhunt-sim: %s\n", error.c_str());
            return 2;
        }
        steps = std::move(*read);
    }

    const auto scenePath = options->content / "Scenes/Main.scene.json";
    rt::SceneData scene;
    try {
        scene = rt::SceneData::FromJson(nlohmann::json::parse(std::ifstream(scenePath)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "arhunt-sim: cannot read %s: %s\n", scenePath.c_str(), e.what());
        return 1;
    }

    int failedSteps = 0;
    // Outlives the application, whose messages it may still be sending.
    std::unique_ptr<desktop::DesktopHost> host;
    // The module's bridge is put back to no host before the VM behind it shuts down.
    struct BridgeUninstaller {
        ~BridgeUninstaller() { rt::HostBridge::Install(nullptr); }
    } bridgeUninstaller;
    {
        rt::Application app(options->content);
        app.Service<rt::AudioOutput>().Use(options->audio);
        // The simulated camera looks at a plain background until a scenario shows it a picture.
        std::shared_ptr<rt::SimulatedCamera> camera;
        if (!options->noAr) {
            camera = std::make_shared<rt::SimulatedCamera>();
            app.Service<rt::ARSystem>().SetBackend(std::make_shared<rt::VisionBackend>(camera));
        }
        if (options->safeArea) app.screen().safeArea = *options->safeArea;
        if (!options->refusePermissions.empty()) {
            auto permissions = std::make_shared<rt::ScriptedPermissions>();
            for (const auto& [name, requests] : options->refusePermissions) permissions->Refuse(name, requests);
            rt::Permissions::SetBackend(permissions);
        }
        if (!InstallDeploySettings(*options)) return 2;
        if (!options->noHost) {
            host = desktop::DesktopHost::Start(ARHUNT_HOST_CLASSPATH, arhunt::DeploySettings::Current().hostPackage, error);
            if (!host) {
                std::fprintf(stderr, "arhunt-sim: the Java host did not start: %s (run with --no-host)\n", error.c_str());
                return 1;
            }
        }
        rt::HostBridge::Install(HostBridgeFor(host.get(), trace.get()));
        // Without a host, the messages a host would send go straight in.
        auto sendMessage = [&](const std::string& object, const std::string& method, const std::string& argument) {
            if (!host) return app.PostHostMessage(object, method, argument);
            std::string why;
            if (!host->SendMessage(object, method, argument, why))
                throw std::runtime_error("the host could not send " + method + ": " + why);
        };
        std::unique_ptr<desktop::SimDrawing> drawing;
        rt::WebClient web(app);
        web.SetExtraCaFile(arhunt::DeploySettings::Current().caFile);
        WatchWebExchanges(web, trace.get(), arhunt::DeploySettings::Current().trackingHost,
                          [&drawing, &progress, &options](const std::string& line) {
                              if (options->verbose) std::fprintf(stderr, "arhunt-sim: %s\n", line.c_str());
                              else progress.SetDownloads(line);
                              if (drawing) drawing->ShowStatus(line);
                          });
        app.LoadScene(scene);
        std::unique_ptr<tracing::UiTracer> uiTracer;
        std::unique_ptr<tracing::HuntTracer> huntTracer;
        if (trace) {
            uiTracer = tracing::TraceModule(app, *trace);
            huntTracer = std::make_unique<tracing::HuntTracer>(
                app, [&trace](const char* kind, const nlohmann::ordered_json& fields) { trace->Write(kind, fields); });
        }
        if (options->session) {
            try {
                sendMessage(kHostMessageObject, "CallAppFun", *options->session);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "arhunt-sim: %s\n", e.what());
                return 1;
            }
        }
        // Drawing only when something will look at it (docs/render.md).
        const bool screenshots = std::any_of(steps.begin(), steps.end(), [](const desktop::ScenarioStep& step) {
            return step.kind == desktop::ScenarioStep::Kind::Screenshot || step.kind == desktop::ScenarioStep::Kind::Capture;
        });
        if (options->window || options->draw || screenshots) {
            drawing = desktop::SimDrawing::Open(app, *options, error);
            if (!drawing) {
                std::fprintf(stderr, "arhunt-sim: cannot draw: %s\n", error.c_str());
                return 1;
            }
        }
        // What is drawn shows the moment the poster is recognised (the trace has it as an "ar" line).
        std::unique_ptr<desktop::RecognitionCue> cue;
        if (drawing) cue = std::make_unique<desktop::RecognitionCue>(app);
        // Once the window is closed no more frames run; the scenario's remaining steps pass by.
        // Under --realtime a frame starts no earlier than its virtual time on the wall clock (a
        // window paces its frames itself).
        const bool realtime = options->realtime && !options->window;
        const auto wallStart = std::chrono::steady_clock::now();
        auto frame = [&] {
            if (drawing && !drawing->open()) return;
            if (realtime) std::this_thread::sleep_until(wallStart + std::chrono::duration<double>(app.clock().time));
            if (trace) trace->SetFrame(app.clock().frameCount + 1, app.clock().time + options->dt);
            app.Tick(options->dt);
            if (!options->verbose) progress.Frame(app.clock().time);
            if (drawing) {
                drawing->AfterFrame();
                if (camera) desktop::LookAround(*camera, drawing->TakeLook());
            }
        };
        // A window stays until it is closed, unless a number of frames was asked for.
        const bool untilClosed = options->window && !options->framesGiven;
        if (options->script.empty()) {
            for (std::int64_t i = 0; untilClosed || i < options->frames; ++i) {
                if (drawing && !drawing->open()) break;
                frame();
            }
        } else {
            desktop::ScenarioRunner runner(app, options->dt, frame, sendMessage, trace ? &watch : nullptr, camera.get());
            if (drawing)
                runner.SetScreenshotTaker([&](const std::string& name) {
                    progress.SetPhase(name);
                    const auto shot = drawing->Take(name);
                    if (trace)
                        trace->Write("screenshot", {{"name", name},
                                                    {"file", shot.file.string()},
                                                    {"width", shot.width},
                                                    {"height", shot.height}});
                });
            failedSteps = runner.Run(steps);
            while (untilClosed && drawing->open()) frame();
        }
    }
    rt::ThreadName::SetObserver({});
    rt::PlatformLog::SetHook({});
    progress.Finish();
    // Before the sink is standard error again, which would print the warnings twice.
    consoleListener.Disconnect();
    rt::PlatformLog::SetSink({});
    if (failedSteps > 0) {
        std::fprintf(stderr, "arhunt-sim: %d scenario steps failed (see the log)\n", failedSteps);
        return 1;
    }
    return 0;
}
