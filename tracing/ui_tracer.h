// Traces what changes on the module's windows: once a frame, after tweens, it compares every
// node of every window made so far with the last frame and reports each change of a node's own
// visibility, of a text element's text and of an image element's picture. The windows made
// before the first scan set their baseline silently; a window made later is reported whole.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <tuple>

#include <nlohmann/json.hpp>

namespace rt {
class Application;
class SceneObject;
}  // namespace rt

namespace tracing {

class UiTracer {
public:
    // `report` gets the window, the node's path in it ("" for the window itself), what changed
    // ("visible", "text", "picture") and the new value.
    using Report = std::function<void(const std::string& window, const std::string& path, const char* change,
                                      const nlohmann::ordered_json& value)>;

    UiTracer(rt::Application& app, Report report);
    ~UiTracer();
    UiTracer(const UiTracer&) = delete;
    UiTracer& operator=(const UiTracer&) = delete;

    void Scan();

private:
    void ScanNode(const std::string& window, const rt::SceneObject& node, const std::string& path, bool made);
    void Compare(const std::string& window, const std::string& path, const char* change, nlohmann::ordered_json now,
                 bool made);

    rt::Application& app;
    Report report;
    int systemId;
    std::map<std::tuple<std::string, std::string, std::string>, nlohmann::ordered_json> last;
    std::set<std::string> knownWindows;
    bool scanned = false;
};

}  // namespace tracing
