// The hunt's round as the end-to-end tests play it: three models on the far ring, each within
// a few degrees of a known yaw, and the steps that recognise the poster, sweep the scan frame
// across each model and tap it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pack/model_set.h"
#include "sim_run.h"

namespace desktop_tests {

using json = nlohmann::json;

inline json Until(json line, double timeout = 8.0) { return {{"until", std::move(line)}, {"timeout", timeout}}; }
inline json Model(const char* event, int place) { return {{"kind", "model"}, {"event", event}, {"place", place}}; }

// Three models on the far ring at the height of the device, each within a few degrees of `yaw`.
struct Spot {
    int place;
    const char* model;
    const char* click;
    float yaw;
};
inline const Spot kSpots[] = {{323, "RedCube", "click_hide", 105.0f}, {327, "BlueBall", "click", -75.0f}, {325, "GoldCone", "click_hide", -165.0f}};

// The three models' bundles, and their positions as `edit` leaves them (none: as they are).
inline void WriteEditedModels(testing_support::EventDirBuilder& events, const std::function<void(int place, json& position)>& edit)
{
    for (const pack::ModelSpec& spec : pack::ModelSet()) pack::WriteModelBundle(spec, events.Root() / "files" / "models", false);
    json list = json::array();
    for (const Spot& spot : kSpots)
        list.push_back({{"locationNum", spot.place},
                        {"patternSign", std::string("sign") + std::to_string(spot.place)},
                        {"patternEntity",
                         {{"id", spot.place},
                          {"name", spot.model},
                          {"androidUploadUrl", std::string("{{server}}/files/models/") + spot.model},
                          {"androidMd5Sign", "v1"},
                          {"clickAniName", spot.click},
                          {"clickMusic", "click"},
                          {"remark", std::string("看到") + spot.model},
                          {"promptWord", std::string("找到") + spot.model},
                          {"start", 0.5},
                          {"end", 2.85}}}});
    if (edit)
        for (json& position : list) edit(position["locationNum"].get<int>(), position);
    events.Arrangement("7", list);
}

inline void WriteModels(testing_support::EventDirBuilder& events) { WriteEditedModels(events, {}); }

// Recognition, then the search: each spot in `found` is swept with the scan frame and tapped.
inline json RoundSteps(const std::vector<Spot>& found)
{
    json steps = {Until({{"kind", "ar"}, {"event", "tracker"}, {"on", true}}, 10.0),
                  {{"showPicture", {{"file", "{{poster}}"}, {"distance", 0.6}, {"width", 0.3}}}},
                  Until({{"kind", "ar"}, {"event", "recognised"}}, 5.0),
                  // The search starts six seconds after the recognition; the models are placed by then.
                  Until({{"kind", "bus"}, {"name", "SetCountDown"}}, 10.0)};
    for (const Spot& spot : found) {
        // Sweep the scan frame across the model, then look straight at it and tap it (a model not
        // revealed by the sweep cannot be tapped: the step would fail).
        steps.push_back({{"look", {{"yaw", spot.yaw - 20.0f}, {"pitch", 0}}}});
        steps.push_back({{"turn", {{"yaw", 40.0f}, {"seconds", 1.5}}}});
        steps.push_back({{"look", {{"yaw", spot.yaw}}}});
        steps.push_back({{"wait", 0.1}});
        steps.push_back({{"tapModel", spot.place}});
        steps.push_back(Until(Model("tapped", spot.place), 1.0));
    }
    return steps;
}

}  // namespace desktop_tests
