// The HTTP helper's requests as they arrive on the wire, and the responses its callbacks get.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/net/http_helper.h"
#include "module/records/response_data.h"
#include "runtime/core/scene_object.h"
#include "runtime/web/web_fixture.h"
#include "support/raw_http_listener.h"

namespace arhunt {
namespace {

using testing_support::RawHttpListener;

// Runs the HTTP helper's Get, testGet, Post and PostTo against a raw listener, to see exactly what
// is sent, and against the test server, to see what the callbacks receive. MakeHelper installs the
// deploy settings and then adds the component, which takes its base address from them. Keep
// returns a callback that appends to responses, and WaitForResponse ticks the app until that list
// grows, so a test sends first and then waits. LogHas searches the logger for part of a line.
class HttpHelperTest : public WebFixture {
protected:
    // A helper whose event API lies under `host` + "/api/shop/" (production) or "/staging/".
    HttpHelper& MakeHelper(const std::string& host, bool isDev = false)
    {
        DeploySettings settings;
        settings.isDev = isDev;
        settings.eventApiProduction = host + "/api/shop/";
        settings.eventApiStaging = host + "/staging/api/shop/";
        settings.requestCookie = "QvrfpUiivus";
        // This must precede AddComponent: the helper is expected to have its base address and
        // isDev flag as soon as it exists.
        DeploySettings::Set(settings);
        helperObject = app.CreateObject("HttpHelper");
        return *helperObject->AddComponent<HttpHelper>();
    }
    // A callback that keeps the response, and a wait for it.
    HttpHelperPostGetCallback Keep()
    {
        // The response is copied into the list, so it outlives the reference passed to the
        // callback.
        return [this](const HttpResponse& r) { responses.push_back(r); };
    }
    // Waits for a response that arrives after this call; earlier ones do not count. The returned
    // reference points into the vector and may dangle after the next push_back, so tests that
    // compare several responses copy them.
    const HttpResponse& WaitForResponse()
    {
        const std::size_t before = responses.size();
        EXPECT_TRUE(TickUntil([&] { return responses.size() > before; }));
        // A failed EXPECT does not stop the function, and back() on an empty vector is undefined,
        // so the missing response has to end the test by an exception.
        if (responses.size() <= before) throw std::runtime_error("no response");
        return responses.back();
    }
    // The header lines of a request as received, without those the transport adds itself.
    static std::vector<std::string> OwnHeaderLines(const RawHttpListener::Received& received)
    {
        std::vector<std::string> lines = received.HeaderLines();
        std::erase_if(lines, [](const std::string& l) { return l.starts_with("Host:") || l.starts_with("Accept:"); });
        return lines;
    }
    static bool LogHas(const std::string& part)
    {
        const auto lines = Logger::Lines();
        return std::ranges::any_of(lines, [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    rt::SceneObject* helperObject = nullptr;
    std::vector<HttpResponse> responses;
};

TEST_F(HttpHelperTest, EachOperationSendsItsFixedHeadersInOrderThenTheExtraOnes)
{
    RawHttpListener listener;
    HttpHelper& helper = MakeHelper(listener.BaseUrl());
    const HttpHeaders extra = {{"X-Extra", "1"}};
    struct Case {
        const char* name;
        std::function<void()> send;
        std::string requestLine;
        std::vector<std::string> headers;
        std::string body;
    };
    // A Post without fields carries the four-byte body "POST", hence Content-Length 4, and an
    // empty token gives the same headers as no token. With a token, Authorization comes between
    // User-Agent and Cookie. The ordered_json keeps b before a, where plain json would sort them;
    // its body is 17 bytes because the one character in it takes three in UTF-8.
    const std::vector<Case> cases = {
        {"Get", [&] { helper.Get("user/q?a=1", "id-1", Keep(), extra, 3); }, "GET /api/shop/user/q?a=1 HTTP/1.1",
         {"Content-Type: application/json;", "User-Agent: DefaultBrowser", "requestId: id-1", "X-Extra: 1"}, ""},
        {"testGet", [&] { helper.testGet(listener.BaseUrl() + "/ar/c.json", "id-2", Keep(), extra, 3); },
         "GET /ar/c.json HTTP/1.1",
         {"Content-Type: application/json;", "User-Agent: DefaultBrowser", "requestId: id-2", "Cookie: QvrfpUiivus",
          "X-Extra: 1"},
         ""},
        {"Post", [&] { helper.Post("user/p", Keep(), std::nullopt, extra, 5); }, "POST /api/shop/user/p HTTP/1.1",
         {"Content-Type: application/json;", "User-Agent: DefaultBrowser", "Cookie: QvrfpUiivus", "X-Extra: 1",
          "Content-Length: 4"},
         "POST"},
        {"Post with an empty token", [&] { helper.Post("user/p", Keep(), std::string(), std::nullopt, extra, 5); },
         "POST /api/shop/user/p HTTP/1.1",
         {"Content-Type: application/json;", "User-Agent: DefaultBrowser", "Cookie: QvrfpUiivus", "X-Extra: 1",
          "Content-Length: 4"},
         "POST"},
        {"Post with a token", [&] { helper.Post("user/p", Keep(), std::string("s3cr3t"), std::nullopt, extra, 5); },
         "POST /api/shop/user/p HTTP/1.1",
         {"Content-Type: application/json;", "User-Agent: DefaultBrowser", "Authorization: token s3cr3t",
          "Cookie: QvrfpUiivus", "X-Extra: 1", "Content-Length: 4"},
         "POST"},
        {"Post with fields",
         [&] { helper.Post("user/p", Keep(), nlohmann::ordered_json{{"b", "\xe5\xaf\xb6"}, {"a", 1}}, {}, 5); },
         "POST /api/shop/user/p HTTP/1.1",
         {"Content-Type: application/json;", "User-Agent: DefaultBrowser", "Cookie: QvrfpUiivus", "Content-Length: 17"},
         "{\"b\":\"\xe5\xaf\xb6\",\"a\":1}"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        c.send();
        const HttpResponse& response = WaitForResponse();
        EXPECT_EQ(response.code, 200);
        const auto received = listener.Requests();
        // The listener keeps the requests of all earlier cases, so case i must find i + 1 of them
        // and reads its own at index i. The assertion also guards that index.
        ASSERT_EQ(received.size(), i + 1);
        // The appended line end makes this a check of the complete request line, so a longer path
        // or another HTTP version would fail.
        EXPECT_TRUE(received[i].head.starts_with(c.requestLine + "\r\n")) << received[i].head;
        EXPECT_EQ(OwnHeaderLines(received[i]), c.headers);
        EXPECT_EQ(received[i].body, c.body);
    }
    EXPECT_TRUE(LogHas("_Get-" + listener.BaseUrl() + "/api/shop/user/q?a=1"));
    EXPECT_TRUE(LogHas("_Post-" + listener.BaseUrl() + "/api/shop/user/p"));
    // The token was sent in a header above, but must not appear in the log.
    EXPECT_FALSE(LogHas("s3cr3t"));
}

TEST_F(HttpHelperTest, AnExtraHeaderReplacesAFixedOneInItsPlace)
{
    RawHttpListener listener;
    HttpHelper& helper = MakeHelper(listener.BaseUrl());
    // The two extra headers are given in the opposite order to the fixed ones, yet the result
    // keeps the fixed order: a replacement changes the value and not the position, and no header
    // is sent twice.
    helper.Get("q", "from-uuid", Keep(), {{"requestId", "from-header"}, {"User-Agent", "Other"}});
    WaitForResponse();
    EXPECT_EQ(OwnHeaderLines(listener.Requests().at(0)),
              (std::vector<std::string>{"Content-Type: application/json;", "User-Agent: Other", "requestId: from-header"}));
}

TEST_F(HttpHelperTest, TestGetLogsItsExtraHeadersButNeverACredential)
{
    RawHttpListener listener;
    HttpHelper& helper = MakeHelper(listener.BaseUrl());
    // The lower-case name shows that a credential header must be recognised whatever its case. Its
    // name is still logged, but its value is withheld.
    helper.testGet(listener.BaseUrl() + "/c", "u", Keep(), {{"X-Name", "visible"}, {"authorization", "token hidden"}});
    WaitForResponse();
    EXPECT_TRUE(LogHas("_headertheaderheadeitem-X-Name"));
    EXPECT_TRUE(LogHas("_headertheaderheadeheader[item]-visible"));
    EXPECT_TRUE(LogHas("_headertheaderheadeitem-authorization"));
    EXPECT_FALSE(LogHas("hidden"));
}

TEST_F(HttpHelperTest, IsDevSelectsTheStagingBaseAndAnAbsoluteUrlIsKept)
{
    RawHttpListener listener;
    HttpHelper& helper = MakeHelper(listener.BaseUrl(), true);
    EXPECT_TRUE(HttpHelper::isDev);
    // testUrl holds the staging address, so with isDev set both are the same.
    EXPECT_EQ(helper.baseUrl, helper.testUrl);
    helper.Get("q", "u", Keep());
    WaitForResponse();
    // A full URL is used as it stands and is not joined to the base. The final argument of 0 does
    // not keep the request from going out.
    helper.Post(listener.BaseUrl() + "/absolute", Keep(), std::nullopt, {}, 0);
    WaitForResponse();
    const auto received = listener.Requests();
    EXPECT_TRUE(received.at(0).head.starts_with("GET /staging/api/shop/q HTTP/1.1"));
    EXPECT_TRUE(received.at(1).head.starts_with("POST /absolute HTTP/1.1"));
}

TEST_F(HttpHelperTest, ResponsesCarryCodeMessageHeadersAndBodyOrNoneAfterAConnectionFailure)
{
    std::filesystem::create_directories(events.path() / "files");
    std::ofstream(events.path() / "files/ok.json") << R"({"code":200,"message":"fine"})";
    // The first rule answers 404 with a body of its own. The second holds its answer back for 4
    // seconds, longer than the 1 second that the request for slow.json allows.
    auto& server = StartServer(nlohmann::json::array({
        {{"path", "/files/missing.json"}, {"fault", "status"}, {"status", 404}, {"body", "not here"}},
        {{"path", "/files/slow.json"}, {"fault", "stall"}, {"seconds", 4}},
    }));
    HttpHelper& helper = MakeHelper(server.BaseUrl());

    helper.testGet(server.BaseUrl() + "/files/ok.json", "u", Keep());
    // A copy, because later responses are appended to the same vector.
    const HttpResponse ok = WaitForResponse();
    EXPECT_EQ(ok.code, 200);
    // The response's message is set for failures and stays empty on success; the "fine" checked
    // below comes from the JSON body.
    EXPECT_FALSE(ok.message);
    ASSERT_TRUE(ok.headers);
    EXPECT_EQ(ok.headers->at("Content-Type"), "application/json");
    EXPECT_EQ(ok.text, R"({"code":200,"message":"fine"})");
    ASSERT_TRUE(ok.bytes);
    EXPECT_EQ(ok.bytes->size(), ok.text.size());
    EXPECT_EQ(ok.Deserialize<ResponseData>().message, "fine");

    helper.testGet(server.BaseUrl() + "/files/missing.json", "u", Keep());
    const HttpResponse missing = WaitForResponse();
    EXPECT_EQ(missing.code, 404);
    ASSERT_TRUE(missing.message);
    EXPECT_NE(missing.message->find("404"), std::string::npos);
    // The body of an error reply is kept, so a caller can still read what the server said.
    EXPECT_EQ(missing.text, "not here");
    // Deserialize throws for a body that is not JSON, and further below for an empty one, so
    // callers need to handle std::runtime_error.
    EXPECT_THROW(missing.Deserialize<ResponseData>(), std::runtime_error);

    // The last argument is the time limit in seconds.
    helper.testGet(server.BaseUrl() + "/files/slow.json", "u", Keep(), {}, 1);
    const HttpResponse late = WaitForResponse();
    EXPECT_EQ(late.code, 0);
    EXPECT_TRUE(late.message);
    // Absent headers and bytes tell a request without any reply from a reply with an empty body;
    // code is 0 in that case.
    EXPECT_FALSE(late.headers);
    EXPECT_EQ(late.text, "");
    EXPECT_FALSE(late.bytes);
    EXPECT_THROW(late.Deserialize<ResponseData>(), std::runtime_error);
}

TEST_F(HttpHelperTest, AReplyWhoseBodyCannotBeKeptKeepsItsStatusAndHeaders)
{
    std::filesystem::create_directories(events.path() / "files");
    // The file has 100 spaces and two brackets, 102 bytes of valid JSON, so its size is the reason
    // it cannot be kept.
    std::ofstream(events.path() / "files/long.json") << std::string(100, ' ') << "{}";
    auto& server = StartServer();
    HttpHelper& helper = MakeHelper(server.BaseUrl());
    // The limit of 10 bytes is far below the 102 of the reply.
    web.SetMaxBodyBytes(10);
    helper.testGet(server.BaseUrl() + "/files/long.json", "u", Keep());
    const HttpResponse response = WaitForResponse();
    // A code of 200 is therefore no proof that the body arrived: the message is set here too, and
    // text and bytes are empty.
    EXPECT_EQ(response.code, 200);
    ASSERT_TRUE(response.message);
    ASSERT_TRUE(response.headers);
    // This is the size the server announced, not the size of what was kept.
    EXPECT_EQ(response.headers->at("Content-Length"), "102");
    EXPECT_EQ(response.text, "");
    EXPECT_FALSE(response.bytes);
}

TEST_F(HttpHelperTest, AnAddressThatCannotBeUsedFailsOnALaterFrameAndGoesNowhereElse)
{
    RawHttpListener listener;
    struct Case {
        const char* what;
        std::string eventApi;
        std::function<void(HttpHelper&, HttpHelperPostGetCallback)> send;
        std::string reason;  // part of the logged reason and of the response's message
    };
    // The first two cases spoil the event API base itself. In the other four the base is the live
    // listener, so a request wrongly sent there would be seen at the end.
    const std::vector<Case> cases = {
        {"Get under an empty base", "", [](HttpHelper& h, auto cb) { h.Get("user/q", "u", cb); }, "is not set"},
        {"Post under a base without a scheme", "127.0.0.1/api/shop/",
         [](HttpHelper& h, auto cb) { h.Post("user/p", cb, std::nullopt, {}, 5); }, "is not an http or https address"},
        {"testGet of a URL without a scheme", listener.BaseUrl() + "/api/shop/",
         [](HttpHelper& h, auto cb) { h.testGet("no scheme at all", "u", cb); }, "is not an http or https address"},
        {"testGet of a file URL", listener.BaseUrl() + "/api/shop/",
         [](HttpHelper& h, auto cb) { h.testGet("file:///etc/hostname", "u", cb); }, "is not an http or https address"},
        {"PostTo an empty service address", listener.BaseUrl() + "/api/shop/",
         [](HttpHelper& h, auto cb) { h.PostTo("", "vrygw/list", cb, std::nullopt, {}, 5); }, "is not set"},
        {"PostTo a malformed service address", listener.BaseUrl() + "/api/shop/",
         [](HttpHelper& h, auto cb) { h.PostTo("http://[::1/", "vrygw/list", cb, std::nullopt, {}, 5); },
         "is not a well-formed address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh settings for each case, so fields other than the event API base keep their
        // defaults.
        DeploySettings settings;
        settings.eventApiProduction = c.eventApi;
        DeploySettings::Set(settings);
        rt::SceneObject* object = app.CreateObject("HttpHelper");
        HttpHelper& helper = *object->AddComponent<HttpHelper>();
        // The checks below expect exactly one response and read index 0, so those of the previous
        // case must go.
        responses.clear();
        c.send(helper, Keep());
        EXPECT_TRUE(responses.empty()) << "never inside the call";
        // A single tick is enough, because a refused address involves no network; the answer is
        // merely put off to the next frame.
        app.Tick(1.0f / 60);
        ASSERT_EQ(responses.size(), 1u);
        EXPECT_EQ(responses[0].code, 0);
        ASSERT_TRUE(responses[0].message);
        EXPECT_NE(responses[0].message->find(c.reason), std::string::npos) << *responses[0].message;
        EXPECT_FALSE(responses[0].headers);
        // The logged line and the response's message must carry the same reason text.
        EXPECT_TRUE(LogHas("HttpHelper: not sent, " + *responses[0].message));
        // The helper is removed before the next case creates its own under new settings.
        app.DestroyImmediate(object);
    }
    // Ten more frames let a misdirected request reach the listener before it is checked.
    for (int i = 0; i < 10; ++i) app.Tick(1.0f / 60);
    EXPECT_TRUE(listener.Requests().empty()) << "nothing went to another host";
}

TEST_F(HttpHelperTest, ADestroyedHelperNeverCallsBack)
{
    RawHttpListener listener;
    HttpHelper& helper = MakeHelper(listener.BaseUrl());
    // Two different answers are pending when the helper goes: a refusal waiting for the next frame
    // and a request really sent to the listener. Neither may reach the callback.
    helper.testGet("no scheme at all", "u", Keep());
    helper.Get("q", "u", Keep());
    // The helper reference is dangling from here on.
    app.DestroyImmediate(helperObject);
    // A refusal needs one tick, so 30 leave ample room for a late callback to show up.
    for (int i = 0; i < 30; ++i) app.Tick(1.0f / 60);
    EXPECT_TRUE(responses.empty());
    // Instance must be cleared with the helper, or code reaching it through that static would use
    // a destroyed component.
    EXPECT_FALSE(HttpHelper::Instance);
}

}  // namespace
}  // namespace arhunt
