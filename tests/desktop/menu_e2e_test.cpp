// The menu, the navigation buttons and the exit dialog end to end: what the Java host classes
// receive and what the tracking host is told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim_run.h"

namespace desktop_tests {
namespace {

using nlohmann::json;

// Eight seconds is the limit for each wait on a line.
json Until(json line) { return {{"until", std::move(line)}, {"timeout", 8.0}}; }
json Wait(double seconds) { return {{"wait", seconds}}; }
// A tap lands at the next frame, so each is followed by a short wait to keep the order.
json TapUI(const char* path) { return json::array({{{"tapUI", path}}, Wait(0.1)}); }
// A tap whose outcome the next (until) step waits for.
json Tap(const char* path) { return {{"tapUI", path}}; }
json Host(const char* method) { return {{"kind", "host"}, {"class", "arhunt.host.PlayerActivity"}, {"method", method}}; }
json PopUpShown() { return {{"kind", "ui"}, {"window", "UI_PopUpWindow"}, {"path", ""}, {"change", "visible"}, {"value", true}}; }

// The reports the tracking host received, as (action, label, value, category).
std::vector<std::vector<std::string>> Reports(const SimRun& run)
{
    std::vector<std::vector<std::string>> reports;
    for (const json& request : run.Requests("/apis/track/track2/v2")) {
        // Reading a missing parameter through the map's operator[] gives an empty string, so a
        // report without a label or value compares as "" and not as an error. The address values
        // contain & and =, so they come out whole only if the sender escaped them: unescaped, the
        // guide's would stop at a=1.
        std::map<std::string, std::string> query;
        for (const json& pair : request["query"]) query[pair[0]] = pair[1];
        reports.push_back({query["tea"], query["tel"], query["tev"], query["tec"]});
    }
    return reports;
}

// Keeps the order of the log and drops every field but the method and its arguments, so a list of
// calls can be compared as a whole.
std::vector<json> HostCalls(const SimRun& run)
{
    std::vector<json> calls;
    for (const json& line : run.Lines({{"kind", "host"}})) calls.push_back({line["method"], line["args"]});
    return calls;
}

// Two runs share the test. Outside a play each button acts at once; during a play the title's
// buttons first open the exit dialog, which is cancelled once and confirmed twice.
TEST(MenuEndToEnd, EachButtonCallsTheHostAndReportsItsClick)
{
    auto runs = RunAll({
        {.name = "outside a play",
         .steps = {Until({{"kind", "log"}, {"line", "arConfigOK"}}), TapUI("UI_ARViewWindow/MenuPanel/LeftButton"),
                   TapUI("UI_ARViewWindow/MenuPanel/RightButton"), TapUI("UI_ARViewWindow/TabPanel/QRBottomButton"),
                   TapUI("UI_TitleWindow/TitlePanel/QRButton"),
                   {{"raise", "AdvButtonClick"}, {"args", {"https://ad.test/?q=1&r=2"}}},
                   TapUI("UI_TitleWindow/TitlePanel/BackButton"), Wait(0.3)}},
        {.name = "during a play",
         .steps = {Until({{"kind", "log"}, {"line", "arConfigOK"}}), Wait(0.3),
                   {{"showPicture", {{"file", "{{poster}}"}}}},
                   Until({{"kind", "log"}, {"line", "queryEventArrangeInfoOK200000"}}),
                   Tap("UI_TitleWindow/TitlePanel/BackButton"), Until(PopUpShown()),
                   TapUI("UI_PopUpWindow/BG/CancelButton"), TapUI("UI_ARViewWindow/TabPanel/QRIconButton"),
                   Tap("UI_TitleWindow/TitlePanel/QRButton"), Until(PopUpShown()),
                   TapUI("UI_PopUpWindow/BG/ConfirmButton"), Tap("UI_TitleWindow/TitlePanel/BackButton"),
                   Until(PopUpShown()), TapUI("UI_PopUpWindow/BG/ConfirmButton"), Wait(0.2)}},
    });
    // These must equal what the run is given: `ad` repeats the argument of the raised
    // AdvButtonClick, and the query characters in it and in `guide` show that an address reaches
    // the host and the report unchanged.
    const std::string guide = "https://guide.test/g?a=1&b=2", charts = "https://charts.test/c", ad = "https://ad.test/?q=1&r=2";
    {
        const SimRun& run = runs[0];
        SCOPED_TRACE(run.Story());
        EXPECT_EQ(run.status, 0);
        // The full list is compared, so an extra, missing or reordered call fails. HideSplash
        // comes first without a tap. Empty argument lists are written json::array() because empty
        // braces would not make a JSON array.
        EXPECT_EQ(HostCalls(run), (std::vector<json>{{"HideSplash", json::array()},
                                                      {"OpenGuardActivity", {guide}},
                                                      {"OpenChartsActivity", {charts}},
                                                      {"OpenQRActivity", json::array()},
                                                      {"OpenQRActivity", json::array()},
                                                      {"OpenAdvActivity", {ad}},
                                                      {"OnBackButtonClicked", json::array()}}));
        // Both QR buttons make the same host call, and only the label here, bottom or right_top,
        // tells which was tapped. The first report, click_open, belongs to no button.
        EXPECT_EQ(Reports(run), (std::vector<std::vector<std::string>>{{"click_open", "", "", "7"},
                                                                        {"click_open_guard", guide, "", "7"},
                                                                        {"click_open_charts", charts, "", "7"},
                                                                        {"click_switch_qrcode", "bottom", "", "7"},
                                                                        {"click_switch_qrcode", "right_top", "", "7"},
                                                                        {"click_open_ad", ad, "", "7"},
                                                                        {"click_go_back", "false", "0", "7"}}));
    }
    {
        const SimRun& run = runs[1];
        SCOPED_TRACE(run.Story());
        EXPECT_EQ(run.status, 0);
        // Looks for the change anywhere in the run, so it proves that the dialog was filled with
        // this text or picture, not at which of its three openings.
        const auto shown = [&](const char* path, const char* change, json value) {
            return run.Has({{"kind", "ui"}, {"window", "UI_PopUpWindow"}, {"path", path}, {"change", change}, {"value", value}});
        };
        EXPECT_TRUE(shown("BG/Title", "text", "確定離開？"));
        EXPECT_TRUE(shown("BG/ContentText", "text", "遊戲還沒結束"));
        EXPECT_TRUE(shown("BG/ContentImage", "picture", "exit"));
        EXPECT_TRUE(shown("BG/ConfirmButton/Text", "text", "離開"));
        EXPECT_TRUE(shown("BG/CancelButton/Text", "text", "留下"));
        // Stay, then the AR view's QR button (at once, even in a play), then the title's QR
        // button and leave: the QR screen, the module stays; then back and leave.
        const auto calls = HostCalls(run);
        // Stepping back three from the end is only valid with at least three entries, so the size
        // is asserted first.
        ASSERT_GE(calls.size(), 3u);
        // Only the tail is compared, which leaves the calls from the start of the run and from the
        // play out of the matter.
        EXPECT_EQ(std::vector<json>(calls.end() - 3, calls.end()),
                  (std::vector<json>{{"OpenQRActivity", json::array()},
                                     {"OpenQRActivity", json::array()},
                                     {"OnBackButtonClicked", json::array()}}));
        // The reports follow the same three actions as the calls, and again the label separates
        // the AR view's button from the title's.
        const auto reports = Reports(run);
        ASSERT_GE(reports.size(), 3u);
        EXPECT_EQ(std::vector<std::vector<std::string>>(reports.end() - 3, reports.end()),
                  (std::vector<std::vector<std::string>>{{"click_switch_qrcode", "bottom", "", "7"},
                                                         {"click_switch_qrcode", "right_top", "", "7"},
                                                         {"click_go_back", "false", "0", "7"}}));
        // The tail above would not notice a call made by the first, cancelled dialog, since that
        // would come earlier; counting over the whole list does.
        EXPECT_EQ(std::ranges::count(calls, json{"OnBackButtonClicked", json::array()}), 1) << "only the last leave leaves";
    }
}

}  // namespace
}  // namespace desktop_tests
