// The usage beacon's requests as the tracking host receives them.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "runtime/core/scene_object.h"
#include "runtime/web/url_encoding.h"
#include "runtime/web/web_request.h"
#include "runtime/web/web_fixture.h"

namespace arhunt {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Lets a local test server stand in for the tracking host and reads the reports back from its
// request log, so the checks see the decoded query that arrived and not the one that was meant to
// be sent.
class BeaconTest : public WebFixture {
protected:
    BeaconTest()
    {
        // The address has to be in the settings before the controller is made, because its start
        // already sends a report.
        DeploySettings settings;
        settings.trackingHost = StartServer().BaseUrl();
        DeploySettings::Set(settings);
        rt::SceneObject* root = app.CreateObject("GameRoot");
        ar = root->AddComponent<ARManager>();
        ar->Init();
        logic = app.CreateObject("MainSceneLogic")->AddComponent<MainSceneLogic>();
        // The controller's start reports "click_open" before any session has arrived.
        opening = Received(0);
        // Waits until the start-up's request is finished, not merely received, so each test begins
        // with no request under way. One test relies on this when it expects an active count of 0.
        EXPECT_TRUE(TickUntil([&] { return web.activeCount() == 0; }));
    }
    // The query of the tracking request received `index`-th after the start-up's report.
    Query Reported(std::size_t index) { return Received(index + 1); }
    // Ticks until the log has more than index lines, so index 0 needs one request. It then checks
    // path and method for every caller and returns the query as pairs, which keeps the order of
    // the keys.
    Query Received(std::size_t index)
    {
        EXPECT_TRUE(TickUntil([&] { return server->RequestLog().size() > index; }));
        const auto line = server->RequestLog().at(index);
        EXPECT_EQ(line["path"], "/apis/track/track2/v2");
        EXPECT_EQ(line["method"], "GET");
        return line["query"].get<Query>();
    }

    ARManager* ar = nullptr;
    MainSceneLogic* logic = nullptr;
    // Kept for the test of a report without a session; Reported() skips it by adding 1 to its
    // index.
    Query opening;
};

TEST_F(BeaconTest, KeysArriveInOrderWithTheirValuesUnchanged)
{
    // Holds characters with a meaning of their own in a query (+, &, =, ?), a space, and one
    // character of three UTF-8 bytes. Each would change or split the value if it were not escaped.
    ar->userId = "u+1 &=?\xe7\x8e\x8b";
    ar->deviceId = "dev/ice";
    // The arguments do not follow the order of the keys: the first arrives as tea, the second as
    // tel, the third as tev and the fourth as tec, which stands before them.
    logic->GetData("click_open_ad", "https://ad.test/p?a=1&b=2+3#top", "7", "ev=1");
    // The comparison covers order and values together. The two ids are joined as they are and then
    // encoded as one Base64 text, so an & inside the user id is not escaped within cdata.
    EXPECT_EQ(Reported(0), (Query{{"ap", "kq_app"},
                                  {"v", "ver_20220916"},
                                  {"te", "ar"},
                                  {"tec", "ev=1"},
                                  {"tea", "click_open_ad"},
                                  {"tel", "https://ad.test/p?a=1&b=2+3#top"},
                                  {"tev", "7"},
                                  {"cdata", rt::EncodeBase64("dw_uid=u+1 &=?\xe7\x8e\x8b&dw_did=dev/ice")}}));
}

TEST_F(BeaconTest, BeforeTheSessionBothIdsAreEmptyAndEmptyPartsStayEmpty)
{
    const Query& query = opening;
    EXPECT_EQ(query.at(4), (std::pair<std::string, std::string>{"tea", "click_open"}));
    EXPECT_EQ(query.at(3), (std::pair<std::string, std::string>{"tec", ""}));
    // Keys 5 and 6 are tel and tev. They are sent with empty values and not left out, so cdata
    // keeps its place at 7.
    EXPECT_EQ(query.at(5).second, "");
    EXPECT_EQ(query.at(6).second, "");
    EXPECT_EQ(query.at(7).second, "ZHdfdWlkPSZkd19kaWQ9");  // "dw_uid=&dw_did="
}

TEST_F(BeaconTest, ReportsOverlapAndAFailedOneIsDroppedSilently)
{
    ar->userId = "abc123";
    ar->deviceId = "XYZ789";
    // Both ids are set before the reports, as a report carries the ids in its cdata.
    logic->GetData("click_model", "m1", "1", "9");
    logic->GetData("click_model", "m2", "2", "9");
    // A port on this machine where no server is expected to listen, so the request fails while the
    // two reports are on their way.
    logic->Get("http://127.0.0.1:1/unreachable");
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < 2; ++i) labels.push_back(Reported(i).at(5).second);
    // The two reports overlap and may arrive in either order, so the labels are sorted before they
    // are compared.
    std::ranges::sort(labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"m1", "m2"}));
    // Both reports carry the same ids, so this holds whichever of them came first.
    EXPECT_EQ(Reported(0).at(7).second, "ZHdfdWlkPWFiYzEyMyZkd19kaWQ9WFlaNzg5");
    // The failed request must finish too; one that stayed active would keep the count above 0.
    EXPECT_TRUE(TickUntil([&] { return web.activeCount() == 0; }));
}

TEST_F(BeaconTest, WithoutAUsableTrackingAddressNothingIsSentAndTheReasonIsLogged)
{
    // The count before the refused reports, which the last check must find unchanged.
    const std::size_t reported = server->RequestLog().size();
    // Two kinds of unusable address: none at all, and a host name without a scheme.
    for (const char* host : {"", "tracking.example"}) {
        SCOPED_TRACE(host);
        DeploySettings settings;
        settings.trackingHost = host;
        DeploySettings::Set(settings);
        logic->GetData("click_open", "", "", "");
        // Checked before any further frame, so it shows that no request was even begun.
        EXPECT_EQ(web.activeCount(), 0u);
        const auto lines = Logger::Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with("usage beacon: click_open not reported, the tracking address is not"))
            << lines.back();
    }
    // Gives a request sent by mistake a few frames to reach the server before the log is counted.
    for (int i = 0; i < 5; ++i) app.Tick(1.0f / 60);
    EXPECT_EQ(server->RequestLog().size(), reported) << "only the start-up's own report reached the server";
}

TEST_F(BeaconTest, ATrackingHostThatNeverAnswersCostsTheQueriesToItNothing)
{
    // The tracking host is the event host, and it never answers a report.
    auto& hanging = StartServer(nlohmann::json::array({{{"path", "/apis/track/track2/v2"}, {"fault", "hang"}}}));
    DeploySettings settings;
    settings.trackingHost = hanging.BaseUrl();
    DeploySettings::Set(settings);
    // Two reports are out, 32 wait and 8 are too many: of 42 reports, 42 - 2 - 32 = 8 are dropped,
    // the number in the log line below.
    const std::size_t reports = 2 + 32 + 8;
    for (std::size_t i = 0; i < reports; ++i) logic->GetData("click_model", "m" + std::to_string(i), "1", "9");
    const auto lines = Logger::Lines();
    EXPECT_NE(std::ranges::find(lines, "usage beacon: the tracking host is behind; the oldest waiting report dropped (8 so far)"),
              lines.end());

    // Event queries to the same host go out beside the two reports that are out, and complete.
    std::vector<std::unique_ptr<rt::WebRequest>> queries;
    // The path does not exist, so a 404 proves that the server answered. A query held up behind
    // the hanging reports would end without that code.
    for (int i = 0; i < 4; ++i) {
        queries.push_back(std::make_unique<rt::WebRequest>(rt::WebMethod::Get, hanging.BaseUrl() + "/files/none"));
        queries.back()->SetTimeout(5);
        web.Send(*queries.back());
    }
    EXPECT_TRUE(TickUntil([&] { return std::ranges::all_of(queries, [](const auto& q) { return q->isDone(); }); }));
    for (const auto& query : queries) EXPECT_EQ(query->responseCode(), 404) << query->error();
    // The queries are in the same log, so the reports are counted by their path.
    const auto reportsSeen = [&] {
        const auto log = hanging.RequestLog();
        return std::ranges::count_if(log, [](const auto& line) { return line["path"] == "/apis/track/track2/v2"; });
    };
    EXPECT_TRUE(TickUntil([&] { return reportsSeen() >= 2; }));
    // The predicate is never true, so each call runs out its short limit. Together they give a
    // third report time to appear if one were let out.
    for (int i = 0; i < 20; ++i) TickUntil([] { return false; }, 0.005);
    EXPECT_EQ(reportsSeen(), 2) << "only two reports are out at a time";
}

}  // namespace
}  // namespace arhunt
