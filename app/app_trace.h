// The trace of one app session (docs/trace.md), as arhunt-sim writes it: the log, named
// threads, the module's host calls, the web's exchanges, bus raises, taps, window and hunt
// changes, and the screenshots the app asks for. The log and the named threads go to it from
// its making to its end; the web and the module from Watch... to Detach, on the loop thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tracing/hunt_tracer.h"
#include "tracing/trace_writer.h"
#include "tracing/ui_tracer.h"

namespace rt {
class Application;
class HostBridge;
class WebClient;
}  // namespace rt

namespace app {

class AppTrace {
public:
    // Throws std::invalid_argument if `file` cannot be written.
    explicit AppTrace(const std::filesystem::path& file);
    ~AppTrace();
    AppTrace(const AppTrace&) = delete;
    AppTrace& operator=(const AppTrace&) = delete;

    // `host` with a "host" line after each call the module makes and "hostFailed" if it fails.
    std::shared_ptr<rt::HostBridge> Watch(std::shared_ptr<rt::HostBridge> host);
    // The web client's exchanges, before the scene is loaded.
    void WatchWeb(rt::WebClient& web, const std::string& trackingHost);
    // Bus raises, taps, windows and the hunt, once the scene is loaded.
    void WatchModule(rt::Application& app);
    // Before the application and its web client end.
    void Detach();
    // Before each tick: the frame number and virtual time its lines carry.
    void BeforeTick(rt::Application& app, float dt);
    void Write(std::string_view kind, const nlohmann::ordered_json& fields) { writer.Write(kind, fields); }

private:
    tracing::TraceWriter writer;
    std::unique_ptr<tracing::UiTracer> uiTracer;
    std::unique_ptr<tracing::HuntTracer> huntTracer;
    rt::WebClient* web = nullptr;
};

}  // namespace app
