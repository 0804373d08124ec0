// Whole rounds in arhunt-sim against arhunt-server: the poster recognised by the vision backend
// in the simulated camera's picture, the device turned towards each model, the models tapped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

#include "hunt_round.h"
#include "runtime/web/digest.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace desktop_tests {
namespace {

using json = nlohmann::json;

// `found` holds the spots the steps tapped: placing is checked for all three models, tapping just
// for these. An ASSERT that fails here returns from this helper alone, so the caller still goes on
// to its own check.
void CommonChecks(const SimRun& run, const std::vector<Spot>& found)
{
    EXPECT_EQ(run.Lines({{"kind", "ar"}, {"event", "recognised"}}).size(), 1u);
    EXPECT_TRUE(run.Has({{"kind", "ar"}, {"event", "tracking"}, {"state", "Tracking"}}));
    for (const Spot& spot : kSpots) {
        EXPECT_EQ(run.Lines(Model("requested", spot.place)).size(), 1u) << spot.place;
        const auto placed = run.Lines(Model("placed", spot.place));
        // Exactly one line is needed before `placed[0]` is read below; a missing placement would
        // otherwise index an empty vector.
        ASSERT_EQ(placed.size(), 1u) << spot.place;
        // Where the model stands, for a host that turns to it: on the far ring, at its yaw.
        const auto at = placed[0].value("position", std::vector<double>{});
        // A line without a position yields the empty default vector, so the size is settled before
        // x and z are read.
        ASSERT_EQ(at.size(), 3u) << placed[0];
        // atan2(x, z) is the yaw, 0 along +z and 90 along +x. The remainder folds the difference
        // into -180 to 180, so 179 against -179 gives 358, which becomes -2 rather than a near
        // full turn.
        EXPECT_NEAR(std::remainder(std::atan2(at[0], at[2]) * 180.0 / M_PI - spot.yaw, 360.0), 0.0, 10.0) << placed[0];
    }
    // A spot left out of `found` is not checked for the absence of a tap.
    for (const Spot& spot : found) EXPECT_EQ(run.Lines(Model("tapped", spot.place)).size(), 1u) << spot.place;
    // The models were asked for half a second apart.
    const std::vector<double> sent = run.SentAt("/files/models/");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NEAR(sent[1] - sent[0], 0.5, 0.05);
    EXPECT_NEAR(sent[2] - sent[1], 0.5, 0.05);
    EXPECT_TRUE(run.Has({{"kind", "ui"}, {"window", "UI_OverWindow"}, {"path", ""}, {"change", "visible"}, {"value", true}}));
}

// `found` goes to CommonChecks and must name the same spots that `setup.steps` taps; `check` then
// tests what only this case shows.
struct RoundCase {
    SimSetup setup;
    std::vector<Spot> found;
    std::function<void(const SimRun&)> check;
};

TEST(HuntEndToEnd, RoundsFromThePosterToTheResult)
{
    const std::vector<Spot> all(std::begin(kSpots), std::end(kSpots));
    // Only place 327 is tapped, which is why one treasure is reported and the award call below
    // carries sign327.
    json timeOut = RoundSteps({kSpots[1]});
    timeOut.push_back(Until({{"kind", "ui"}, {"window", "UI_OverWindow"}, {"path", ""}, {"change", "visible"}, {"value", true}}, 15.0));
    timeOut.push_back({{"wait", 0.2}});
    timeOut.push_back({{"tapUI", "UI_OverWindow/Panel/AwardButton"}});
    // The tap takes effect in a later frame, so the run has to last a little longer for the host
    // call and the report to appear in it.
    timeOut.push_back({{"wait", 0.2}});
    json allFound = RoundSteps(all);
    // 325 is the last entry of kSpots and so the last model tapped. Without this step the run
    // could end on its tap, before the dissolving is logged.
    allFound.push_back(Until(Model("dissolved", 325), 3.0));
    const std::vector<RoundCase> cases = {
        {{.name = "every find made", .event = WriteModels, .steps = allFound}, all,
         [](const SimRun& run) {
             EXPECT_TRUE(run.Has(Model("dissolved", 323)));
             // 323 and 325 carry the click name click_hide, 327 carries plain click, and only the
             // first two dissolve.
             EXPECT_FALSE(run.Has(Model("dissolved", 327))) << "its click name does not ask for it";
             EXPECT_TRUE(run.Has({{"kind", "beacon"}, {"action", "click_finish"}, {"label", "time"}}));
             // One SetEnterText is the count for a round that is won; the case that runs out of
             // time expects a second one.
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
    // Results are matched to cases by index, so `setups` has to keep the order of `cases`.
    const std::vector<SimRun> runs = RunAll(setups);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].setup.name);
        // A failed run ends the whole test here with its story, as the checks below would only add
        // noise about lines that were never written.
        ASSERT_EQ(runs[i].status, 0) << runs[i].Story();
        CommonChecks(runs[i], cases[i].found);
        cases[i].check(runs[i]);
    }
}

// The models with their real MD5 as the sign, so that bytes changed on the way can be told.
void WriteSignedModels(testing_support::EventDirBuilder& events)
{
    // The bundles are already on disk when the edit is called, because WriteEditedModels writes
    // them before it builds the positions. That order lets the digest be taken from the very file
    // the server will hand out.
    WriteEditedModels(events, [&](int, json& position) {
        const std::string name = position["patternEntity"]["name"];
        const auto bytes = testing_support::ReadTextFile(events.Root() / "files" / "models" / name);
        position["patternEntity"]["androidMd5Sign"] = rt::Md5Hex(std::as_bytes(std::span(bytes)));
    });
}

// The rule is taken by value, so the path is added to a copy and the caller's braces stay short.
json Fault(const std::string& path, json rule)
{
    rule["path"] = path;
    return rule;
}

// The whole round was played: every model placed, revealed and tapped, and the result shown.
void PlayedWhole(const SimRun& run)
{
    // These are all EXPECTs, so one lost model does not hide what happened to the others.
    EXPECT_EQ(run.status, 0);
    for (const Spot& spot : kSpots) {
        EXPECT_EQ(run.Lines(Model("placed", spot.place)).size(), 1u) << spot.place;
        EXPECT_EQ(run.Lines(Model("tapped", spot.place)).size(), 1u) << spot.place;
    }
    EXPECT_TRUE(run.Has({{"kind", "ui"}, {"window", "UI_OverWindow"}, {"path", ""}, {"change", "visible"}, {"value", true}}));
}

// Matches a part of the line, so the tests need not know the numbers or paths around it. A log
// entry without a "line" field counts as empty text and does not throw.
bool Logged(const SimRun& run, const std::string& part)
{
    return std::ranges::any_of(run.Lines({{"kind", "log"}}),
                               [&](const json& line) { return line.value("line", "").find(part) != std::string::npos; });
}

// A hostile server, then a healthy one on the same data folder: what the hostile run left in the
// cache never spoils the next run, which plays the whole round.
TEST(HuntEndToEnd, AfterAHostileServerAHealthyRerunOnTheSameDataPlaysTheWholeRound)
{
    const std::vector<Spot> all(std::begin(kSpots), std::end(kSpots));
    json whole = RoundSteps(all);
    whole.push_back(Until(Model("dissolved", 325), 3.0));
    json patient = whole;
    // Index 3 is the wait for SetCountDown, the last of the four opening steps of RoundSteps; its
    // limit goes from 10 to 25 seconds. A step added before it there would move the index. `whole`
    // keeps the short limit for the healthy rerun.
    patient[3]["timeout"] = 25.0;  // the arrangement waits out a host that never answers
    // With no spots RoundSteps gives only the opening steps. The three extra seconds leave room
    // for the model requests, half a second apart, to be sent and to fail.
    json search = RoundSteps({});
    search.push_back({{"wait", 3.0}});

    // Both folders outlive the hostile runs and the reruns, which find in them whatever was
    // cached.
    const testing_support::TempDir broken, slow;
    const std::vector<SimSetup> hostile = {
        // Bodies that must never be stored: endless, cut without a length, wrong for their sign.
        {.name = "broken bodies",
         .event = WriteSignedModels,
         .faults = json::array({Fault("/files/models/RedCube", {{"fault", "endless"}}),
                                Fault("/files/models/BlueBall", {{"fault", "cut"}}),
                                Fault("/files/models/GoldCone", {{"fault", "corrupt"}}),
                                Fault("/files/poster.png", {{"fault", "cut"}, {"first", 1}}),
                                Fault("/files/panels/adv.png", {{"fault", "endless"}})}),
         .steps = search,
         .data = broken.path()},
        // Hosts that are slow or failing for a while: the round is played in this very run.
        {.name = "slow and failing hosts",
         .event = WriteSignedModels,
         .faults = json::array({Fault(kPlayLogPath, {{"fault", "status"}, {"status", 500}, {"first", 3}}),
                                Fault(kArrangementPath, {{"fault", "hang"}, {"first", 1}}),
                                Fault("/apis/track/track2/v2", {{"fault", "hang"}}),
                                Fault("/files/models/BlueBall", {{"fault", "status"}, {"status", 500}, {"first", 2}})}),
         .steps = patient,
         .data = slow.path()},
    };
    const auto hostileRuns = RunAll(hostile);
    {
        const SimRun& run = hostileRuns[0];
        SCOPED_TRACE(run.Story());
        EXPECT_TRUE(Logged(run, "passed the limit of")) << "the endless bundle was cut off at its cap";
        EXPECT_TRUE(Logged(run, "neither a Content-Length nor chunked")) << "the cut bundle was refused";
        EXPECT_TRUE(Logged(run, "do not match the sign")) << "the wrong bytes were refused";
        for (const Spot& spot : kSpots) {
            // Each model has a different fault, so this covers the endless, the cut and the
            // corrupt body in turn.
            EXPECT_FALSE(std::filesystem::exists(broken.path() / "Cache" / "models" / spot.model)) << spot.model;
            EXPECT_FALSE(run.Has(Model("placed", spot.place))) << spot.place;
        }
        EXPECT_FALSE(std::filesystem::exists(broken.path() / "Cache" / "images" / "7" / "adv.png"));
    }
    {
        const SimRun& run = hostileRuns[1];
        SCOPED_TRACE(run.Story());
        PlayedWhole(run);
        // The rule fails the first 3 requests, so the fourth is the one that succeeds: 3 + 1 = 4.
        EXPECT_EQ(run.SentAt(kPlayLogPath).size(), 4u) << "the play log was asked for again after each 500";
        EXPECT_EQ(run.SentAt(kArrangementPath).size(), 2u) << "the arrangement was asked for again after its time-out";
    }

    std::vector<SimSetup> healthy;
    // Only the data folder is carried over; no faults are set, and the steps are the ones with the
    // ordinary limits.
    for (const SimSetup& setup : hostile)
        healthy.push_back({.name = setup.name + ", then healthy", .event = WriteSignedModels, .steps = whole, .data = setup.data});
    // The reruns start after RunAll has returned the hostile ones, so no two runs share a folder
    // at the same time. Their order is that of `hostile`: 0 had the broken bodies, 1 the slow
    // hosts.
    const auto reruns = RunAll(healthy);
    for (const SimRun& run : reruns) {
        SCOPED_TRACE(run.Story());
        PlayedWhole(run);
    }
    EXPECT_EQ(reruns[0].SentAt("/files/models/").size(), 3u) << "nothing broken was kept, so every model is fetched";
    EXPECT_EQ(reruns[1].SentAt("/files/models/").size(), 0u) << "every model stored whole is used as it is";
}

}  // namespace
}  // namespace desktop_tests
