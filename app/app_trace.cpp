/*
 * Collects the session's events into one TraceWriter by putting hooks into the log, the thread
 * names, the host bridge, the web client and the module. The hooks hold a pointer to this object,
 * so they must be removed before it goes: Detach() clears those tied to the application while that
 * still lives, the destructor the process-wide ones. BeforeTick() stamps the lines that follow
 * with their frame.
 */
#include "app/app_trace.h"

#include <stdexcept>

#include "module/ui/event_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/thread_name.h"
#include "runtime/host/host_bridge.h"
#include "runtime/web/web_client.h"
#include "tracing/host_trace.h"
#include "tracing/module_trace.h"

namespace app {
namespace {

// A call's parameters as the desktop's host classes record them: strings, a string array as an
// array, an int as a number, null, another object as its class name.
nlohmann::ordered_json ArgsOf(const rt::HostCall& call)
{
    // The call's `args` come first, then its typed `values`, each in its own order.
    auto args = nlohmann::ordered_json::array();
    for (const auto& text : call.args) args.push_back(text);
    for (const auto& value : call.values) {
        switch (value.kind) {
        case rt::HostValue::Kind::String: args.push_back(value.text); break;
        case rt::HostValue::Kind::Int: args.push_back(value.number); break;
        case rt::HostValue::Kind::StringArray: args.push_back(value.texts); break;
        case rt::HostValue::Kind::Null: args.push_back(nullptr); break;
        default: args.push_back(value.type); break;
        }
    }
    return args;
}

}  // namespace

AppTrace::AppTrace(const std::filesystem::path& file) : writer(file)
{
    if (!writer.IsOpen()) throw std::invalid_argument("cannot write the trace " + file.string());
    rt::PlatformLog::SetHook([this](std::string_view line) { writer.Write("log", {{"line", line}}); });
    rt::ThreadName::SetObserver(
        [this](std::string_view name, std::string_view event) { writer.Write("thread", {{"name", name}, {"event", event}}); });
}

AppTrace::~AppTrace()
{
    // Covers an owner that never detached; after an earlier Detach() it finds nothing left to
    // clear.
    Detach();
    rt::ThreadName::SetObserver({});
    rt::PlatformLog::SetHook({});
}

std::shared_ptr<rt::HostBridge> AppTrace::Watch(std::shared_ptr<rt::HostBridge> host)
{
    return std::make_shared<tracing::TracingHostBridge>(
        std::move(host), [this](const rt::HostCall& call, const rt::HostResult& result) {
            // A failed call gives two lines, "host" and then "hostFailed".
            writer.Write("host", {{"class", call.className}, {"method", call.method}, {"args", ArgsOf(call)}});
            if (!result.ok)
                writer.Write("hostFailed", {{"class", call.className}, {"method", call.method}, {"error", result.error}});
        });
}

void AppTrace::WatchWeb(rt::WebClient& webClient, const std::string& trackingHost)
{
    web = &webClient;
    web->SetObserver([this, trackingHost](const rt::WebExchange& exchange) {
        tracing::TraceExchange(writer, exchange, trackingHost);
    });
}

void AppTrace::WatchModule(rt::Application& app)
{
    uiTracer = tracing::TraceModule(app, writer);
    huntTracer = std::make_unique<tracing::HuntTracer>(
        app, [this](const char* kind, const nlohmann::ordered_json& fields) { writer.Write(kind, fields); });
}

void AppTrace::Detach()
{
    // Without a uiTracer WatchModule() never got its hooks in, so the raise hook is left alone.
    if (uiTracer) arhunt::EventManager::SetRaiseHook({});
    huntTracer.reset();
    uiTracer.reset();
    if (web) web->SetObserver({});
    web = nullptr;
}

void AppTrace::BeforeTick(rt::Application& app, float dt)
{
    // The tick has not advanced the clock yet, so its result is worked out ahead: frame 41 at 2.0
    // s with a dt of 0.5 is stamped as frame 42 at 2.5 s.
    writer.SetFrame(app.clock().frameCount + 1, app.clock().time + dt);
}

}  // namespace app
