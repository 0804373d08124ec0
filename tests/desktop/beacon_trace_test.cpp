// The trace's reading of usage reports, checked against the requests the beacon really sends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tracing/beacon_trace.h"
#include "module/frame/deploy_settings.h"
#include "module/session/ar_manager.h"
#include "module/session/main_scene_logic.h"
#include "runtime/web/web_fixture.h"

namespace {

class BeaconTraceTest : public WebFixture {};

TEST_F(BeaconTraceTest, AReportReadsBackAsItsActionLabelValueAndCategory)
{
    arhunt::DeploySettings settings;
    // The module sends its reports to the test's own server, and the decoder below is given the
    // same address to recognise them by.
    settings.trackingHost = StartServer().BaseUrl();
    arhunt::DeploySettings::Set(settings);
    auto* ar = app.CreateObject("GameRoot")->AddComponent<arhunt::ARManager>();
    ar->Init();
    // The & would split the query if the id were sent unescaped, and the fields after it would
    // read back wrong.
    ar->userId = "u&1";
    auto* logic = app.CreateObject("MainSceneLogic")->AddComponent<arhunt::MainSceneLogic>();

    std::optional<nlohmann::ordered_json> report;
    // The lambda refers to locals of this test, and every sent request overwrites report. The wait
    // below ends as soon as one decodes.
    web.SetObserver([&](const rt::WebExchange& exchange) {
        if (exchange.stage == rt::WebExchange::Stage::Sent) report = tracing::DecodeBeacon(exchange.url, settings.trackingHost);
    });
    // The label holds ?, &, =, + and #, and the value a three-byte UTF-8 character and a space,
    // all of which must survive escaping and decoding.
    logic->GetData("click_open_ad", "https://ad.test/p?a=1&b=2+3#top", "\xe5\xaf\xb6 7", "ev=1");
    ASSERT_TRUE(TickUntil([&] { return report.has_value(); }));
    // Comparing the dumps also checks the order of the keys, which ordered_json keeps.
    EXPECT_EQ(report->dump(), nlohmann::ordered_json({{"action", "click_open_ad"},
                                                      {"label", "https://ad.test/p?a=1&b=2+3#top"},
                                                      {"value", "\xe5\xaf\xb6 7"},
                                                      {"category", "ev=1"}})
                                  .dump());
    // Clears the observer before the locals it refers to go out of scope, since the fixture
    // outlives the test body.
    web.SetObserver({});
}

TEST(BeaconTrace, OtherRequestsAreNoReports)
{
    const std::string host = "https://t.test";
    // The right host with another path, then the right path on another host: both have to match.
    EXPECT_FALSE(tracing::DecodeBeacon("https://t.test/apis/shop/x?tea=a", host));
    EXPECT_FALSE(tracing::DecodeBeacon("https://other.test/apis/track/track2/v2?tea=a", host));
    EXPECT_FALSE(tracing::DecodeBeacon("https://t.test/apis/track/track2/v2?tea=a", "")) << "no tracking host set";
    // junk has no = and must not disturb the action read before it.
    const auto bare = tracing::DecodeBeacon("https://t.test/apis/track/track2/v2?tea=click_open&junk", host);
    ASSERT_TRUE(bare);
    EXPECT_EQ((*bare)["action"], "click_open");
    EXPECT_EQ((*bare)["label"], "") << "missing keys read as empty";
}

}  // namespace
