// arhunt-check and the module judge the same edited events alike: each event is checked, and
// played for one round in arhunt-sim against arhunt-server (the poster recognised, every model
// placed, revealed by the scan and tapped). What the checker refuses (an error), the module
// does not play; what the checker passes, the module plays.
#include <gtest/gtest.h>

#include <mutex>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "hunt_round.h"
#include "runtime/assets/texture.h"
#include "support/child_process.h"

namespace desktop_tests {
namespace {

struct Verdict {
    int exitStatus = -1;
    std::string report;
};

// The checker's verdict on the event directory as it stands.
Verdict CheckEvent(const std::filesystem::path& events)
{
    testing_support::TempDir out;
    const auto report = out.path() / "report.json";
    const int status = testing_support::RunProgram({ARHUNT_CHECK, "--events", events.string(), "--event", "7", "--user", "u1", "--json"}, report);
    return {status, testing_support::ReadTextFile(report)};
}

// The complete event's poster scaled to `width` x `height`, as JPEG.
std::string PosterOfSize(int width, int height)
{
    const std::string& png = testing_support::CompleteEventPoster();
    const auto texture = rt::Texture::Decode(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    const cv::Mat rgba(texture->height, texture->width, CV_8UC4, texture->pixels.data());
    cv::Mat bgr, large;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    cv::resize(bgr, large, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", large, bytes, {cv::IMWRITE_JPEG_QUALITY, 70});
    return {bytes.begin(), bytes.end()};
}

// The round's models with the one at `place` edited.
void EditModel(testing_support::EventDirBuilder& events, int place, const std::function<void(json&)>& edit)
{
    WriteEditedModels(events, [&](int at, json& position) {
        if (at == place) edit(position);
    });
}

struct Case {
    const char* name;
    std::function<void(testing_support::EventDirBuilder&)> edit;
    bool checkerRefuses;
    const char* kind;  // the finding that says why, if any
};

TEST(CheckVerdictEndToEnd, TheCheckerRefusesWhatTheModuleDoesNotPlay)
{
    const std::vector<Case> cases = {
        {"as it stands", WriteModels, false, nullptr},
        {"a trigger picture of 3750 x 5000",
         [](testing_support::EventDirBuilder& e) {
             WriteModels(e);
             e.File("poster.png", PosterOfSize(3750, 5000));
         },
         true, "picture-size"},
        {"a trigger picture at a path the server refuses",
         [](testing_support::EventDirBuilder& e) {
             WriteModels(e);
             e.TriggerImages("7", json::array({{{"arEventId", 7}, {"imageName", "poster"}, {"triggerUrl", "{{server}}/files//poster.png"}}}));
         },
         true, "picture-unreachable"},
        {"a trigger image name longer than a file name",
         [](testing_support::EventDirBuilder& e) {
             WriteModels(e);
             e.TriggerImages("7", json::array({{{"arEventId", 7}, {"imageName", std::string(252, 'p')}, {"triggerUrl", "{{server}}/files/poster.png"}}}));
         },
         false, nullptr},
        {"a location off the grid",
         [](testing_support::EventDirBuilder& e) { EditModel(e, 327, [](json& p) { p["locationNum"] = 347; }); }, true,
         "location-outside-grid"},
        {"a model no scan probe reaches",
         [](testing_support::EventDirBuilder& e) {
             EditModel(e, 327, [](json& p) {
                 p["patternEntity"]["start"] = 4.5;
                 p["patternEntity"]["end"] = 5.0;
             });
         },
         true, "model-unreachable"},
    };
    const std::vector<Spot> all(std::begin(kSpots), std::end(kSpots));
    std::vector<Verdict> verdicts(cases.size());
    std::mutex lock;
    std::vector<SimSetup> setups;
    for (std::size_t i = 0; i < cases.size(); ++i)
        setups.push_back({.name = cases[i].name,
                          .event =
                              [&, i](testing_support::EventDirBuilder& events) {
                                  cases[i].edit(events);
                                  Verdict verdict = CheckEvent(events.Root());
                                  const std::lock_guard guard(lock);
                                  verdicts[i] = std::move(verdict);
                              },
                          .steps = RoundSteps(all)});
    const std::vector<SimRun> runs = RunAll(setups);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const json report = json::parse(verdicts[i].report, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << verdicts[i].report;
        const bool refused = verdicts[i].exitStatus == 2;
        EXPECT_EQ(refused, cases[i].checkerRefuses) << report.dump(1);
        if (cases[i].kind) {
            const auto& findings = report["findings"];
            EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const json& f) { return f["kind"] == cases[i].kind; }))
                << report.dump(1);
        }
        // The module plays the round whole exactly when the checker passes the event.
        const bool played = runs[i].status == 0 && std::all_of(all.begin(), all.end(), [&](const Spot& spot) {
                                return runs[i].Has(Model("tapped", spot.place));
                            });
        EXPECT_EQ(played, !refused) << runs[i].Story();
    }
}

}  // namespace
}  // namespace desktop_tests
