// The barrage list request on the wire and the reading of its reply.
#include <fstream>

#include "module/frame/deploy_settings.h"
#include "module/net/http_client.h"
#include "module/net/http_helper.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/scene_object.h"
#include "runtime/web/web_fixture.h"
#include "support/raw_http_listener.h"

namespace arhunt {
namespace {

// Sends the barrage list request to a raw listener, to the test server and to addresses that
// cannot be used, and judges it by what arrives on the wire, by lastBulletList() and by the log.
// The constructor hooks the platform log into logLines, and Logged ticks the app until a given
// line turns up, because a failed request shows itself there. HttpClient sits on the same scene
// object as an HttpHelper, which is added first, after the deploy settings are in place.
class HttpClientTest : public WebFixture {
protected:
    HttpClientTest()
    {
        rt::PlatformLog::SetSink([](std::string_view) {});
        // The hook still receives the lines that the empty sink above drops.
        rt::PlatformLog::SetHook([this](std::string_view line) { logLines.emplace_back(line); });
    }
    ~HttpClientTest() override
    {
        // The hook captures this and is set through a static call, so it must go before logLines
        // is destroyed; otherwise a later log line would write into a dead vector.
        rt::PlatformLog::SetHook({});
        rt::PlatformLog::SetSink({});
    }
    HttpClient& MakeClient(const std::string& barrageHost)
    {
        DeploySettings settings;
        settings.eventApiProduction = "http://127.0.0.1:1/api/shop/";
        // The slash is added here because the base URLs passed in have none at the end.
        settings.barrageHost = barrageHost + "/";
        settings.requestCookie = "QvrfpUiivus";
        DeploySettings::Set(settings);
        rt::SceneObject* object = app.CreateObject("Net");
        object->AddComponent<HttpHelper>();
        return *object->AddComponent<HttpClient>();
    }
    bool Logged(const std::string& line)
    {
        // The whole line must match, so the status code in it is checked as well.
        return TickUntil([&] { return std::ranges::find(logLines, line) != logLines.end(); }, 10);
    }

    std::vector<std::string> logLines;
};

TEST_F(HttpClientTest, TheRequestIsAPostOfEmptyFieldsWithTheServiceHeaders)
{
    testing_support::RawHttpListener listener;
    HttpClient& client = MakeClient(listener.BaseUrl());
    client.GetBulletMsgListFromMiGu();
    // The listener answers with an empty body, which is no list.
    EXPECT_TRUE(TickUntil([&] { return !logLines.empty() && logLines.back() == "反序列化数据出错"; }));
    const auto received = listener.Requests().at(0);
    EXPECT_TRUE(received.head.starts_with("POST /vrygw/api/dispatch/barrage/aikan/list HTTP/1.1\r\n"));
    EXPECT_EQ(received.body, R"({"thirdVideoId":"","parentThirdVideoId":"","videoMinute":"","videoSecond":""})");
    std::vector<std::string> lines = received.HeaderLines();
    // These two lines are left out; the remaining ones are compared in their exact order.
    std::erase_if(lines, [](const std::string& l) { return l.starts_with("Host:") || l.starts_with("Accept:"); });
    // The Cookie line is the request's own, and the requestCookie from the settings does not
    // appear. The length of 77 is that of the four-field body above.
    EXPECT_EQ(lines, (std::vector<std::string>{"Content-Type: application/json;", "User-Agent: DefaultBrowser",
                                               "Cookie: mToken=", "EpgSession: JSESSIONID=", "Location:",
                                               "Content-Length: 77"}));
    EXPECT_FALSE(client.lastBulletList());
}

TEST_F(HttpClientTest, AListIsReadAndAnErrorStatusIsLoggedWithItsCode)
{
    // The data field is a string that happens to contain JSON, and it is kept as that text, not
    // parsed into a list.
    std::ofstream(events.path() / "barrage.json") << R"({"code":0,"success":true,"data":"[1,2]","extra":{}})";
    auto& server = StartServer();
    HttpClient& client = MakeClient(server.BaseUrl());
    client.GetBulletMsgListFromMiGu();
    ASSERT_TRUE(TickUntil([&] { return client.lastBulletList().has_value(); }));
    EXPECT_TRUE(client.lastBulletList()->success);
    EXPECT_EQ(client.lastBulletList()->data, "[1,2]");

    // With the file gone, the same server answers the same request with 404.
    std::filesystem::remove(events.path() / "barrage.json");
    client.GetBulletMsgListFromMiGu();
    EXPECT_TRUE(Logged("请求异常 code=404"));
}

TEST_F(HttpClientTest, WithoutAUsableBarrageAddressTheRequestFailsOnALaterFrameAndGoesNowhereElse)
{
    // This listener is live and set as the event API base, so a request that fell back to that
    // base would be recorded.
    testing_support::RawHttpListener eventApi;
    // One address is empty and the other has no scheme.
    for (const char* barrageHost : {"", "barrage.example/"}) {
        SCOPED_TRACE(barrageHost);
        DeploySettings settings;
        settings.eventApiProduction = eventApi.BaseUrl() + "/api/shop/";
        settings.barrageHost = barrageHost;
        DeploySettings::Set(settings);
        rt::SceneObject* object = app.CreateObject("Net");
        object->AddComponent<HttpHelper>();
        auto* client = object->AddComponent<HttpClient>();
        // Both rounds expect the same line, so the one from the first round must not satisfy the
        // second.
        logLines.clear();
        client->GetBulletMsgListFromMiGu();
        EXPECT_EQ(std::ranges::count(logLines, "请求异常 code=0"), 0) << "never inside the call";
        EXPECT_TRUE(Logged("请求异常 code=0"));
        app.DestroyImmediate(object);
    }
    // A stray request gets ten more frames to arrive before the listener is found empty.
    for (int i = 0; i < 10; ++i) app.Tick(1.0f / 60);
    EXPECT_TRUE(eventApi.Requests().empty()) << "the barrage list went to the event API host";
}

}  // namespace
}  // namespace arhunt
