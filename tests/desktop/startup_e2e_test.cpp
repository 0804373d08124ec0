// The start-up end to end: arhunt-sim in real time against arhunt-server on loopback, read
// through the trace and the server's request log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runtime/web/url_encoding.h"
#include "support/server_process.h"
#include "sim_run.h"

namespace desktop_tests {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// Matched whole against the argument of a SetErrorText bus line. Of the faults below that show
// something, just the garbage answer gives kUnreadable; a truncated one counts as a network
// failure.
const char* const kNetworkError = "網路不好，請檢查網路狀態";
const char* const kUnreadable = "載入中，請稍等";

// Builds a step that waits for a trace line like the given pattern, for at most `timeout` seconds.
// The tests below expect exit status 0 from a run, and read it as the script having got through
// its steps.
json Until(json line, double timeout = 8.0) { return {{"until", std::move(line)}, {"timeout", timeout}}; }
json UntilLog(const char* line, double timeout = 8.0) { return Until({{"kind", "log"}, {"line", line}}, timeout); }
json Wait(double seconds) { return {{"wait", seconds}}; }
json TapUI(const char* path) { return {{"tapUI", path}}; }
json ShowPoster() { return {{"showPicture", {{"file", "{{poster}}"}, {"distance", 0.6}, {"width", 0.3}}}}; }
json Host(const char* method) { return {{"kind", "host"}, {"class", "arhunt.host.PlayerActivity"}, {"method", method}}; }
json Bus(const char* name, json args) { return {{"kind", "bus"}, {"name", name}, {"args", std::move(args)}}; }
// Pattern for one change of one element. `value` is json because its type follows `change`: a
// string for "text" and "picture", a bool for "visible". An empty `path` means the window itself.
json Shown(const char* window, const char* path, const char* change, json value)
{
    return {{"kind", "ui"}, {"window", window}, {"path", path}, {"change", change}, {"value", std::move(value)}};
}

// The value of `key` in a request log line's query; none when absent.
std::optional<std::string> QueryValue(const json& request, const std::string& key)
{
    // The query is logged as an array of [name, value] pairs, so order and repeats survive; the
    // first match is returned. A key sent with an empty value gives "", which differs from none,
    // and the "no session" case relies on that.
    for (const json& pair : request["query"])
        if (pair[0] == key) return pair[1].get<std::string>();
    return std::nullopt;
}

// One simulator run and what must hold of it. The checks return void, so an ASSERT that fails in
// one ends that check alone and the cases after it are still examined.
struct StartupCase {
    SimSetup setup;
    std::function<void(const SimRun&)> check;
};

TEST(StartupEndToEnd, EdgeCasesOfTheStartUp)
{
    const std::vector<StartupCase> cases = {
        {{.name = "the session arrives before the waiting thread starts", .steps = {UntilLog("arConfigOK")}},
         [](const SimRun& run) {
             // The ASSERT on the count comes before the index, so a missing line fails the case
             // instead of reading past the end.
             const auto thre3 = run.Lines({{"kind", "log"}, {"line", "Thre3"}});
             ASSERT_EQ(thre3.size(), 1u);
             EXPECT_LT(thre3[0]["t"].get<double>(), 0.15) << "found at the first check, without sleeping";
         }},
        {{.name = "no session", .session = std::nullopt, .steps = {Wait(1.0)}},
         [](const SimRun& run) {
             // The splash screen must go even though no session ever comes, or the user would be
             // left looking at it.
             EXPECT_TRUE(run.Has(Host("HideSplash")));
             EXPECT_TRUE(run.Has({{"kind", "beacon"}, {"action", "click_open"}, {"category", ""}}));
             const auto reports = run.Requests("/apis/track/track2/v2");
             ASSERT_EQ(reports.size(), 1u);
             EXPECT_EQ(QueryValue(reports[0], "tec"), "");
             // The two ids are sent as keys with empty values, not left out: the encoded text is
             // exactly "dw_uid=&dw_did=".
             EXPECT_EQ(QueryValue(reports[0], "cdata"), rt::EncodeBase64("dw_uid=&dw_did="));
             EXPECT_EQ(run.requests.size(), 1u) << "nothing but the report is sent while the session is awaited";
             // In the first case this line appears once the session is found, so its absence shows
             // that the wait is still going on.
             EXPECT_FALSE(run.Has({{"kind", "log"}, {"line", "Thre3"}}));
         }},
        {{.name = "7203 on the play log",
          .event = [](auto& events) { events.Result("7", "queryEventLogInfo", json::object(), 7203, "活動已結束"); },
          .steps = {Until(Bus("SetTip", {"活動已結束"})), Wait(0.7)}},
         [](const SimRun& run) {
             // The 0.7 s wait after the tip is longer than the first retry pause of about half a
             // second, so a retry would already be in the log. No configuration request means the
             // start-up stopped at the play log.
             EXPECT_TRUE(run.Requests(kConfigurationPath).empty());
             EXPECT_EQ(run.Requests(kPlayLogPath).size(), 1u) << "nothing retries a 7203";
         }},
        {{.name = "3 of 3 plays used",
          .event = [](auto& events) { events.PlaysMade("7", "u1", 3); },
          .steps = {Until(Shown("UI_PopUpWindow", "BG/Title", "text", "沒有機會了")),
                    TapUI("UI_PopUpWindow/BG/ContinueButton"), Wait(0.2)}},
         [](const SimRun& run) {
             // With no play left the bus carries -1 while the label shows 0, so the two are
             // checked apart. This line also gives the time from which the dialog's delay is
             // measured.
             const auto top = run.Lines(Bus("SetToptipText", {"今日剩餘{}次", -1}));
             ASSERT_EQ(top.size(), 1u);
             EXPECT_TRUE(run.Has(Shown("UI_TitleWindow", "GiftPanel/ToptipText", "text", "今日剩餘<color=#00FF00>0</color>次")));
             const auto dialog = run.Lines(Shown("UI_PopUpWindow", "BG/Title", "text", "沒有機會了"));
             ASSERT_EQ(dialog.size(), 1u);
             // The limit is 0.45 and not 0.5 to leave room for timing jitter between the two trace
             // lines.
             EXPECT_GE(dialog[0]["t"].get<double>() - top[0]["t"].get<double>(), 0.45) << "half a second later";
             EXPECT_TRUE(run.Has(Shown("UI_PopUpWindow", "BG/ContentText", "text", "明天再來")));
             EXPECT_TRUE(run.Has(Shown("UI_PopUpWindow", "BG/ContinueButton/Text", "text", "知道了")));
             EXPECT_TRUE(run.Has(Shown("UI_PopUpWindow", "BG/ContentImage", "picture", "nochance")));
             // With no plays left the start-up must not go on to fetch the trigger images; the
             // next case, with plays left, expects exactly one such request.
             EXPECT_TRUE(run.Requests(kTriggerImagesPath).empty());
             EXPECT_TRUE(run.Has(Host("OnBackButtonClicked"))) << "its button leaves the module";
         }},
        {{.name = "1 of 3 plays used",
          .event = [](auto& events) { events.PlaysMade("7", "u1", 1); },
          .steps = {UntilLog("arConfigOK")}},
         [](const SimRun& run) {
             // 3 plays a day less the 1 made leaves 2.
             EXPECT_TRUE(run.Has(Shown("UI_TitleWindow", "GiftPanel/ToptipText", "text", "今日剩餘<color=#00FF00>2</color>次")));
             EXPECT_EQ(run.Requests(kTriggerImagesPath).size(), 1u);
             EXPECT_TRUE(run.Has(Shown("UI_ARViewWindow", "TipPanel/TipText", "text", "請掃描海報")));
             EXPECT_TRUE(run.Has(Shown("UI_ARViewWindow", "MenuPanel", "visible", true)));
             EXPECT_TRUE(run.Has(Shown("UI_ARViewWindow", "TabPanel", "visible", true))) << "with its QR buttons";
             EXPECT_TRUE(run.Has(Bus("SetMenuText", {"攻略", "排行"})));
             // The session was waited for on the thread named "Thre3".
             const auto thread = run.Lines({{"kind", "thread"}, {"name", "Thre3"}});
             // Exactly two lines, a start and an end: the thread was made once and did not outlive
             // its wait.
             ASSERT_EQ(thread.size(), 2u);
             EXPECT_EQ(thread[0]["event"], "started");
             EXPECT_EQ(thread[1]["event"], "ended");
             EXPECT_TRUE(run.Has(Shown("UI_ARViewWindow", "ScanPanel/FirstTipImage", "picture", "first")));
             // The dialog of the case above must stay closed while plays remain.
             EXPECT_FALSE(run.Has(Shown("UI_PopUpWindow", "", "visible", true)));
         }},
        {{.name = "the server down, then up",
          .faults = json::array({{{"path", kPlayLogPath}, {"first", 3}, {"fault", "refuse"}}}),
          .steps = {UntilLog("EventConfig_OK", 12.0)}},
         [](const SimRun& run) {
             // The rule refuses the first three play log requests, so the module has to fail
             // visibly before EventConfig_OK can be logged.
             EXPECT_TRUE(run.Has(Bus("SetErrorText", {kNetworkError})));
             // The web client itself sends a request again on a fresh connection when one dies
             // before any answer, so the server may see more requests than the module sent.
             EXPECT_GE(run.Requests(kPlayLogPath).size(), 4u);
             // Pauses are measured on the trace's send times and not on the server's log, because
             // the log also holds the web client's own repeats, which follow no pause.
             const auto sent = run.SentAt(kPlayLogPath);
             ASSERT_GE(sent.size(), 3u);
             // Expected pauses are about 0.5 s and then 1 s; each limit is 0.01 s lower to allow
             // for rounding and clock jitter.
             EXPECT_GE(sent[1] - sent[0], 0.49);
             EXPECT_GE(sent[2] - sent[1], 0.99) << "the pause grows while the query keeps failing";
             EXPECT_TRUE(run.Has(Shown("UI_TitleWindow", "ErrorText", "visible", false))) << "then the error line is gone";
         }},
        {{.name = "a configuration without adverts",
          .event =
              [](auto& events) {
                  // The result holds only the id and the tip, so reaching arConfigOK shows that
                  // the advert fields may be absent. No play was made, so all 3 remain, and the
                  // text goes on the bus with its {} still unfilled beside the number.
                  events.Answer("7", "EventConfig",
                                {{"code", 200},
                                 {"message", "ok"},
                                 {"result", {{"id", 7}, {"leaveTimesTip", {{"content", "剩{}次"}}}}}});
              },
          .steps = {UntilLog("arConfigOK")}},
         [](const SimRun& run) { EXPECT_TRUE(run.Has(Bus("SetToptipText", {"剩{}次", 3}))); }},
        {{.name = "the arrangement query", .steps = {UntilLog("arConfigOK"), Wait(0.3), ShowPoster(),
                                                     UntilLog("queryEventArrangeInfoOK200000")}},
         [](const SimRun& run) {
             // Showing the poster is what sets off this query, so it is the one step the other
             // cases in this list leave out.
             const auto arrangement = run.Requests(kArrangementPath);
             ASSERT_EQ(arrangement.size(), 1u);
             EXPECT_EQ(arrangement[0]["method"], "POST");
             // arVersion must be the last pair. It is checked in the server's log here and in the
             // sent URL below, so a change of order on either side shows.
             EXPECT_EQ(arrangement[0]["query"].back(), json::array({"arVersion", "102"}));
             const auto sent = run.Lines({{"kind", "http"}, {"stage", "sent"}, {"method", "POST"}});
             ASSERT_EQ(sent.size(), 1u);
             EXPECT_THAT(sent[0]["url"].get<std::string>(), ::testing::EndsWith("&arVersion=102"));
             // Authorization must be present on the arrangement and absent elsewhere, hence the
             // comparison of two bools. The requestId check is one-way: it demands the header on
             // the arrangement and leaves the other paths free.
             for (const json& request : run.requests) {
                 const bool authorized = testing_support::LoggedHeader(request, "Authorization").has_value();
                 EXPECT_EQ(authorized, request["path"] == kArrangementPath) << request.dump();
                 EXPECT_TRUE(testing_support::LoggedHeader(request, "requestId") || request["path"] != kArrangementPath);
             }
             // The token is looked for in the text a run leaves behind. That includes the server's
             // request log, so what is logged for the Authorization header must not contain the
             // token itself.
             EXPECT_THAT(run.traceText, Not(HasSubstr(kToken)));
             EXPECT_THAT(run.output, Not(HasSubstr(kToken)));
             EXPECT_THAT(run.preferencesText, Not(HasSubstr(kToken)));
             EXPECT_THAT(run.requestLogText, Not(HasSubstr(kToken)));
             EXPECT_THAT(run.commandLine, Not(HasSubstr(kToken))) << "the session came through a file";
         }},
    };
    // Setups are gathered in the order of the cases, and runs[i] is then paired with cases[i];
    // adding or skipping a setup here would hand the checks the wrong runs.
    std::vector<SimSetup> setups;
    for (const auto& c : cases) setups.push_back(c.setup);
    const auto runs = RunAll(setups);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(runs[i].Story());
        // EXPECT rather than ASSERT, so a run that ended badly still gets its detailed check.
        EXPECT_EQ(runs[i].status, 0);
        cases[i].check(runs[i]);
    }
}

// Each fault of the server, on each start-up query and the arrangement, ends in the module's
// retry: the query is sent again after its pause and the start-up goes on.
TEST(StartupEndToEnd, EveryFaultOnEveryQueryEndsInARetryAndTheStartUpGoesOn)
{
    // One way for the server to misbehave. `rule` has no path, and may lack "first"; both are
    // filled in for each query when the runs are built.
    struct FaultCase {
        const char* name;
        json rule;
        // What the user sees while it fails; null: nothing (a slow answer is still an answer).
        json shown;
        // When false, the query must have been sent exactly once.
        bool retried;
    };
    const json network = Bus("SetErrorText", {kNetworkError});
    const json unreadable = Bus("SetErrorText", {kUnreadable});
    // The 6 s stall has to outlast the query's time-out, or it would be a slow answer and not a
    // failure. The drip sends 64 bytes every 60 ms, so the answer keeps moving and must be
    // accepted without a retry.
    const std::vector<FaultCase> faults = {
        // Six refusals: the web client silently sends again on a fresh connection (up to five
        // times) when a connection dies before any answer, which may hide a few from the module.
        {"refuse", {{"fault", "refuse"}, {"first", 6}}, network, true},
        {"stall", {{"fault", "stall"}, {"seconds", 6}}, network, true},
        {"4xx", {{"fault", "status"}, {"status", 404}, {"body", "{\"code\":404}"}}, network, true},
        {"5xx", {{"fault", "status"}, {"status", 503}, {"body", "busy"}}, network, true},
        {"garbage", {{"fault", "garbage"}}, unreadable, true},
        {"truncated", {{"fault", "truncate"}, {"bytes", 10}}, network, true},
        {"slow drip", {{"fault", "drip"}, {"chunkBytes", 64}, {"delayMs", 60}}, nullptr, false},
    };
    const std::vector<std::string> paths = {kPlayLogPath, kConfigurationPath, kTriggerImagesPath, kArrangementPath};
    // One run a fault, hitting each query in turn; a stall takes its time-out and the refusals
    // several paced retries, so there each query gets a run of its own.
    std::vector<SimSetup> setups;
    // Runs parallel to `setups`: which[i] tells the fault and the paths of run i. It points into
    // `faults`, which is const and outlives it, so the pointers stay valid.
    std::vector<std::pair<const FaultCase*, std::vector<std::string>>> which;
    for (const FaultCase& fault : faults) {
        const bool alone = fault.rule["fault"] == "stall" || fault.rule["fault"] == "refuse";
        // The step is 1 for stall and refuse, giving four runs of one path each, and 4 for the
        // others, giving one run with all four paths. For seven faults that is 2 * 4 + 5 * 1 = 13
        // runs.
        for (std::size_t first = 0; first < paths.size(); first += alone ? 1 : paths.size()) {
            const std::vector<std::string> hit(paths.begin() + static_cast<long>(first),
                                               alone ? paths.begin() + static_cast<long>(first) + 1 : paths.end());
            json rules = json::array();
            for (const std::string& path : hit) {
                json rule = fault.rule;
                rule["path"] = path;
                // Faults without a count hit only the first request, so the retry gets a good
                // answer. The refusals keep their own 6.
                if (!rule.contains("first")) rule["first"] = 1;
                rules.push_back(rule);
            }
            // The waits are longer than the default 8 s, since a stalled or repeatedly refused
            // query holds up the steps after it.
            setups.push_back({.name = std::string(fault.name) + " on " + hit.front() + (alone ? "" : " and the others"),
                              .faults = rules,
                              .steps = {UntilLog("arConfigOK", 20.0), Wait(0.3), ShowPoster(),
                                        UntilLog("queryEventArrangeInfoOK200000", 12.0)},
                              .host = false});
            which.emplace_back(&fault, hit);
        }
    }
    const auto runs = RunAll(setups);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& [fault, hit] = which[i];
        SCOPED_TRACE(runs[i].Story());
        EXPECT_EQ(runs[i].status, 0) << "the start-up went on to the arrangement";
        for (const std::string& path : hit) {
            SCOPED_TRACE(path);
            const auto sent = runs[i].SentAt(path);
            if (fault->retried) {
                // At least two, not exactly two, because six refusals can take several retries.
                ASSERT_GE(sent.size(), 2u);
                for (std::size_t k = 1; k < sent.size(); ++k)
                    EXPECT_GE(sent[k] - sent[k - 1], 0.49) << "sent again only after a pause";
            } else {
                EXPECT_EQ(sent.size(), 1u);
            }
        }
        // Checked once a run and not for each path: with several queries hit, the trace cannot
        // tell which of them raised the message.
        if (!fault->shown.is_null()) EXPECT_TRUE(runs[i].Has(fault->shown));
        if (std::string(fault->name) == "garbage") {
            const auto logs = runs[i].Lines({{"kind", "log"}});
            // The log text is compared by its beginning, so details may follow it. value() with a
            // default keeps a log entry without "line" from throwing.
            EXPECT_TRUE(std::ranges::any_of(logs, [](const json& line) {
                return line.value("line", "").starts_with("反序列化数据出错");
            })) << "the unreadable answer is logged";
        }
    }
}

}  // namespace
}  // namespace desktop_tests
