// Whole rounds in arhunt-sim against arhunt-server: the poster recognised by the vision backend
// in the simulated camera's picture, the device turned towards each model, the models tapped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hunt_round.h"

namespace desktop_tests {
namespace {

using json = nlohmann::json;

void CommonChecks(const SimRun& run, const std::vector<Spot>& found)
{
    EXPECT_EQ(run.Lines({{"kind", "ar"}, {"event", "recognised"}}).size(), 1u);
    EXPECT_TRUE(run.Has({{"kind", "ar"}, {"event", "tracking"}, {"state", "Tracking"}}));
    for (const Spot& spot : kSpots) {
        EXPECT_EQ(run.Lines(Model("requested", spot.place)).size(), 1u) << spot.place;
        EXPECT_EQ(run.Lines(Model("placed", spot.place)).size(), 1u) << spot.place;
    }
    for (const Spot& spot : found) EXPECT_EQ(run.Lines(Model("tapped", spot.place)).size(), 1u) << spot.place;
    // The models were asked for half a second apart.
    const std::vector<double> sent = run.SentAt("/files/models/");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NEAR(sent[1] - sent[0], 0.5, 0.05);
    EXPECT_NEAR(sent[2] - sent[1], 0.5, 0.05);
    EXPECT_TRUE(run.Has({{"kind", "ui"}, {"window", "UI_OverWindow"}, {"path", ""}, {"change", "visible"}, {"value", true}}));
}

struct RoundCase {
    SimSetup setup;
    std::vector<Spot> found;
    std::function<void(const SimRun&)> check;
};

TEST(HuntEndToEnd, RoundsFromThePosterToTheResult)
{
    const std::vector<Spot> all(std::begin(kSpots), std::end(kSpots));
    json timeOut = RoundSteps({kSpots[1]});
    timeOut.push_back(Until({{"kind", "ui"}, {"window", "UI_OverWindow"}, {"path", ""}, {"change", "visible"}, {"value", true}}, 15.0));
    timeOut.push_back({{"wait", 0.2}});
    timeOut.push_back({{"tapUI", "UI_OverWindow/Panel/AwardButton"}});
    timeOut.push_back({{"wait", 0.2}});
    json allFound = RoundSteps(all);
    allFound.push_back(Until(Model("dissolved", 325), 3.0));
    const std::vector<RoundCase> cases = {
        {{.name = "every find made", .event = WriteModels, .steps = allFound}, all,
         [](const SimRun& run) {
             EXPECT_TRUE(run.Has(Model("dissolved", 323)));
             EXPECT_FALSE(run.Has(Model("dissolved", 327))) << "its click name does not ask for it";
             EXPECT_TRUE(run.Has({{"kind", "beacon"}, {"action", "click_finish"}, {"label", "time"}}));
             EXPECT_EQ(run.Lines({{"kind", "bus"}, {"name", "SetEnterText"}}).size(), 1u) << "no time-up display";
         }},
        {{.name = "time out after one find",
          .event = [](testing_support::EventDirBuilder& events) {
              WriteModels(events);
              events.PlayLog("7", 0, 3, 12);
          },
          .steps = timeOut},
         {kSpots[1]},
         [](const SimRun& run) {
             EXPECT_TRUE(run.Has({{"kind", "beacon"}, {"action", "click_time_out"}, {"label", "treasure"}, {"value", "1"}}));
             EXPECT_EQ(run.Lines({{"kind", "bus"}, {"name", "SetEnterText"}}).size(), 2u) << "the time-up display";
             EXPECT_TRUE(run.Has({{"kind", "beacon"}, {"action", "click_receive_redpack"}}));
             EXPECT_TRUE(run.Has({{"kind", "host"}, {"class", "arhunt.host.PlayerActivity"}, {"method", "OpenAwardActivity"},
                                  {"args", {"sign327"}}}));
         }},
    };
    std::vector<SimSetup> setups;
    for (const RoundCase& c : cases) setups.push_back(c.setup);
    const std::vector<SimRun> runs = RunAll(setups);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].setup.name);
        ASSERT_EQ(runs[i].status, 0) << runs[i].Story();
        CommonChecks(runs[i], cases[i].found);
        cases[i].check(runs[i]);
    }
}

}  // namespace
}  // namespace desktop_tests
