// What the module does that a trace shows besides the log, for every host that writes one (the
// desktop's arhunt-sim and the app library): bus raises, taps, window changes and the web's
// exchanges.
#pragma once

#include <memory>
#include <string>

#include "runtime/web/web_exchange.h"
#include "tracing/trace_writer.h"
#include "tracing/ui_tracer.h"

namespace rt {
class Application;
}

namespace tracing {

// "bus" lines for the module's raises, "tap" lines for presses, and "ui" lines from the
// returned tracer, which reports as long as it lives; the bus hook stays until it is cleared.
std::unique_ptr<UiTracer> TraceModule(rt::Application& app, TraceWriter& trace);

// One "http" line when a request is sent and one when it completes; header names only, never
// their values. A usage report adds a "beacon" line with what it reports.
void TraceExchange(TraceWriter& trace, const rt::WebExchange& exchange, const std::string& trackingHost);

}  // namespace tracing
