// Whole rounds in arhunt-sim against arhunt-server: the poster recognised by the vision backend
// in the simulated camera's picture, the device turned towards each model, the models tapped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/model_set.h"
#include "sim_run.h"

namespace desktop_tests {
namespace {

using json = nlohmann::json;

json Until(json line, double timeout = 8.0) { return {{"until", std::move(line)}, {"timeout", timeout}}; }
json Model(const char* event, int place) { return {{"kind", "model"}, {"event", event}, {"place", place}}; }

// Three models on the far ring at the height of the device, each within a few degrees of `yaw`.
struct Spot {
    int place;
    const char* model;
    const char* click;
    float yaw;
};
const Spot kSpots[] = {{323, "RedCube", "click_hide", 105.0f}, {327, "BlueBall", "click", -75.0f}, {325, "GoldCone", "click_hide", -165.0f}};

void WriteModels(testing_support::EventDirBuilder& events)
{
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
    events.Arrangement("7", list);
    for (const pack::ModelSpec& spec : pack::ModelSet()) pack::WriteModelBundle(spec, events.Root() / "files" / "models", false);
}

TEST(HuntEndToEnd, ARoundFromThePosterToTheResult)
{
    json steps = {Until({{"kind", "ar"}, {"event", "tracker"}, {"on", true}}, 10.0),
                  {{"showPicture", {{"file", "{{poster}}"}, {"distance", 0.6}, {"width", 0.3}}}},
                  Until({{"kind", "ar"}, {"event", "recognised"}}, 5.0)};
    // The search starts six seconds after the recognition; the models are placed by then.
    steps.push_back(Until({{"kind", "bus"}, {"name", "SetCountDown"}}, 10.0));
    for (const Spot& spot : kSpots) {
        // Sweep the scan frame across the model, then look straight at it and tap it (a model not
        // revealed by the sweep cannot be tapped: the step would fail).
        steps.push_back({{"look", {{"yaw", spot.yaw - 20.0f}, {"pitch", 0}}}});
        steps.push_back({{"turn", {{"yaw", 40.0f}, {"seconds", 1.5}}}});
        steps.push_back({{"look", {{"yaw", spot.yaw}}}});
        steps.push_back({{"wait", 0.1}});
        steps.push_back({{"tapModel", spot.place}});
        steps.push_back(Until(Model("tapped", spot.place), 1.0));
    }
    steps.push_back(Until(Model("dissolved", 325), 3.0));
    const SimRun run = RunSim({.name = "round", .event = WriteModels, .steps = steps});
    ASSERT_EQ(run.status, 0) << run.Story();

    EXPECT_EQ(run.Lines({{"kind", "ar"}, {"event", "recognised"}}).size(), 1u);
    EXPECT_TRUE(run.Has({{"kind", "ar"}, {"event", "tracking"}, {"state", "Tracking"}}));
    for (const Spot& spot : kSpots) {
        EXPECT_EQ(run.Lines(Model("requested", spot.place)).size(), 1u) << spot.place;
        EXPECT_EQ(run.Lines(Model("placed", spot.place)).size(), 1u) << spot.place;
        EXPECT_EQ(run.Lines(Model("revealed", spot.place)).size(), 1u) << spot.place;
        EXPECT_EQ(run.Lines(Model("tapped", spot.place)).size(), 1u) << spot.place;
    }
    EXPECT_TRUE(run.Has(Model("dissolved", 323)));
    EXPECT_FALSE(run.Has(Model("dissolved", 327))) << "its click name does not ask for it";
    // The models were asked for half a second apart.
    const std::vector<double> sent = run.SentAt("/files/models/");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NEAR(sent[1] - sent[0], 0.5, 0.05);
    EXPECT_NEAR(sent[2] - sent[1], 0.5, 0.05);
    // The last required find ends the round: the result, no time-up display.
    EXPECT_TRUE(run.Has({{"kind", "beacon"}, {"action", "click_finish"}, {"label", "time"}}));
    EXPECT_EQ(run.Lines({{"kind", "bus"}, {"name", "SetEnterText"}}).size(), 1u);
    EXPECT_TRUE(run.Has({{"kind", "ui"}, {"window", "UI_OverWindow"}, {"path", ""}, {"change", "visible"}, {"value", true}}));
}

}  // namespace
}  // namespace desktop_tests
