#include "tracing/module_trace.h"

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "module/ui/event_json.h"
#include "module/ui/event_manager.h"
#include "runtime/core/application.h"
#include "runtime/core/scene_object.h"
#include "runtime/input/input.h"
#include "tracing/beacon_trace.h"

namespace tracing {
namespace {

// The names of an object and its parents, from the top: "GameRoot/UIRoot/Layer0".
std::string PathOf(const rt::SceneObject& object)
{
    return object.parent() ? PathOf(*object.parent()) + "/" + object.name : object.name;
}

}  // namespace

// What the module does that the trace shows besides the log: bus raises, element changes, taps.
std::unique_ptr<UiTracer> TraceModule(rt::Application& app, TraceWriter& trace)
{
    arhunt::EventManager::SetRaiseHook([&trace](std::string_view name, std::span<const arhunt::EventArgRef> args) {
        trace.Write("bus", {{"name", name}, {"args", arhunt::EventArgsToJson(args)}});
    });
    rt::Input::Current().eventSystem().pressed.Add([&trace](const rt::PointerEventData& data) {
        const rt::SceneObject* hit = data.pointerCurrentRaycast.object.Get();
        trace.Write("tap", {{"x", data.position.x},
                            {"y", data.position.y},
                            {"hit", hit ? nlohmann::ordered_json(PathOf(*hit)) : nlohmann::ordered_json()},
                            {"ui", data.pointerCurrentRaycast.isUI}});
    });
    return std::make_unique<UiTracer>(
        app, [&trace](const std::string& window, const std::string& path, const char* change,
                      const nlohmann::ordered_json& value) {
            trace.Write("ui", {{"window", window}, {"path", path}, {"change", change}, {"value", value}});
        });
}

// One trace line when a request is sent and one when it completes; header names only, never
// their values. A usage report adds a "beacon" line with what it reports.
void TraceExchange(TraceWriter& trace, const rt::WebExchange& exchange, const std::string& trackingHost)
{
    const bool sent = exchange.stage == rt::WebExchange::Stage::Sent;
    if (sent) {
        if (auto report = DecodeBeacon(exchange.url, trackingHost)) trace.Write("beacon", *report);
    }
    nlohmann::ordered_json fields = {
        {"stage", sent ? "sent" : "done"}, {"method", rt::MethodName(exchange.method)}, {"url", exchange.url}};
    if (sent) {
        fields["headers"] = exchange.headerNames;
        fields["timeout"] = exchange.timeout;
    } else {
        fields["result"] = rt::ResultName(exchange.result);
        fields["code"] = exchange.responseCode;
        fields["bytes"] = exchange.bytes;
    }
    trace.Write("http", fields);
}

}  // namespace tracing
