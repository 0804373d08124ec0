// Traces the hunt: "ar" lines for the trigger images added to the tracker (accepted or refused),
// the tracker switched on or off, each tracked image's state changes and the recognition; and
// "model" lines for what becomes of the play's models (requested, placed with its world position,
// revealed, tapped, dissolved, destroyed). AR lines come from a scan once a frame, model lines as they happen: the
// scan follows the current session controller and listens to its model events.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/core/delegate.h"
#include "runtime/core/ref.h"

namespace arhunt {
class MainSceneLogic;
}

namespace rt {
class Application;
}

namespace tracing {

class HuntTracer {
public:
    using Report = std::function<void(const char* kind, const nlohmann::ordered_json& fields)>;

    HuntTracer(rt::Application& app, Report report);
    ~HuntTracer();
    HuntTracer(const HuntTracer&) = delete;
    HuntTracer& operator=(const HuntTracer&) = delete;

    void Scan();

private:
    // Listens to `logic`'s model events instead of the one observed so far.
    void Observe(arhunt::MainSceneLogic* logic);

    rt::Application& app;
    Report report;
    int systemId = 0;
    rt::Listener<const std::string&, int, const std::string&> onModel;
    rt::Ref<arhunt::MainSceneLogic> observed;
    rt::Connection observation;
    std::size_t libraryCount = 0;
    int imagesAdded = 0;
    bool trackerOn = false;
    bool recognised = false;
    std::map<std::string, int> states;
};

}  // namespace tracing
