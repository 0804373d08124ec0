// Requests against the local event server on loopback: results, errors, certificates and
// connection reuse.
#include "web_fixture.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/log_capture.h"
#include "support/raw_http_listener.h"
#include "support/server_process.h"
#include "support/test_certificates.h"


namespace {

using testing_support::ServerProcess;
using testing_support::ServerSettings;

// Puts two files under the events folder for the server to offer: a tiny text and one of 256 KiB,
// large enough to cut, stall or exceed a limit. Tests start a server of their own, with fault
// rules where they need them.
class ServerRequestTest : public WebFixture {
protected:
    // The member small is declared further down but already has its value here, because member
    // initializers run before the constructor's body.
    ServerRequestTest()
    {
        std::filesystem::create_directories(events.path() / "files");
        std::ofstream(events.path() / "files/small.txt") << small;
        std::ofstream(events.path() / "files/big.bin", std::ios::binary) << std::string(256 * 1024, 'x');
    }
    // Sends a GET and ticks until it has finished, so the caller gets a request with its outcome
    // set. It checks with EXPECT because the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    std::unique_ptr<rt::WebRequest> Fetch(const std::string& url, int timeout = 0)
    {
        auto request = std::make_unique<rt::WebRequest>(rt::WebMethod::Get, url);
        request->SetTimeout(timeout);
        EXPECT_TRUE(web.Send(*request));
        EXPECT_TRUE(Finish(*request));
        return request;
    }

    // Ends in one character of three UTF-8 bytes. Sizes compared with it are bytes, 11 + 3 = 14,
    // not characters.
    const std::string small = "small file \xe5\xaf\xb6";
};

// The listener records the raw requests, so the test sees what was sent and not only what was set.
TEST_F(ServerRequestTest, HeadersGoOnTheWireInTheOrderSetAndPostSendsItsBody)
{
    testing_support::RawHttpListener listener;
    rt::WebRequest get(rt::WebMethod::Get, listener.BaseUrl() + "/get");
    get.SetRequestHeader("Zeta", "1");
    get.SetRequestHeader("Alpha", "2");
    get.SetRequestHeader("Empty", "");
    // Replaces the value of "Zeta" in place, so the line goes out first and in its first spelling.
    get.SetRequestHeader("zeta", "3");
    rt::WebRequest post(rt::WebMethod::Post, listener.BaseUrl() + "/post");
    post.SetRequestHeader("Content-Type", "application/json;");
    // The type given here yields to the Content-Type header set before it, which appears once with
    // its trailing semicolon intact.
    post.SetUploadBody("POST", "text/plain");
    ASSERT_TRUE(web.Send(get));
    ASSERT_TRUE(Finish(get));
    ASSERT_TRUE(web.Send(post));
    ASSERT_TRUE(Finish(post));

    // The POST was sent only after the GET had finished, so the order in this list is fixed.
    const auto received = listener.Requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[0].head.starts_with("GET /get HTTP/1.1\r\n"));
    std::vector<std::string> ours;
    for (const std::string& line : received[0].HeaderLines()) {
        if (line.starts_with("Zeta") || line.starts_with("Alpha") || line.starts_with("Empty")) ours.push_back(line);
    }
    // A header with an empty value is still sent, as a name and a colon.
    EXPECT_EQ(ours, (std::vector<std::string>{"Zeta: 3", "Alpha: 2", "Empty:"}));

    EXPECT_TRUE(received[1].head.starts_with("POST /post HTTP/1.1\r\n"));
    EXPECT_EQ(received[1].body, "POST");
    const auto lines = received[1].HeaderLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Content-Type: application/json;"), 1);
    // An Expect header would make a client hold back its body until the server agrees, so none may
    // be sent.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Expect"); }), 0);
}

TEST_F(ServerRequestTest, ASuccessfulGetHasTextBytesCodeAndResponseHeaders)
{
    auto request = Fetch(StartServer().BaseUrl() + "/files/small.txt");
    EXPECT_EQ(request->result(), rt::WebResult::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), small);
    EXPECT_EQ(request->bytes().size(), small.size());
    EXPECT_TRUE(request->error().empty());
    // Response headers are found whatever the case of the name asked for.
    EXPECT_EQ(request->GetResponseHeader("content-length"), std::to_string(small.size()));
    EXPECT_EQ(request->GetResponseHeader("Content-Type"), "text/plain");
}

TEST_F(ServerRequestTest, AnErrorStatusIsAProtocolErrorThatKeepsItsBody)
{
    // An inner list made only of pairs that start with a string becomes a JSON object, so this is
    // an array holding one rule.
    ServerProcess& server = StartServer(nlohmann::json::array(
        {{{"path", "/files/small.txt"}, {"fault", "status"}, {"status", 404}, {"body", "{\"code\":404}"}}}));
    auto request = Fetch(server.BaseUrl() + "/files/small.txt");
    // The exchange itself worked, so the status and body are kept, and only the result and the
    // error text mark the failure.
    EXPECT_EQ(request->result(), rt::WebResult::ProtocolError);
    EXPECT_EQ(request->responseCode(), 404);
    EXPECT_EQ(request->text(), "{\"code\":404}");
    EXPECT_NE(request->error().find("404"), std::string::npos) << request->error();
}

TEST_F(ServerRequestTest, ABodyPastTheLimitIsADataProcessingErrorThatKeepsStatusAndHeaders)
{
    const std::string base = StartServer().BaseUrl();
    // The limit is set on the client and so holds for both fetches: 14 bytes pass a limit of 14,
    // while 262144 do not.
    web.SetMaxBodyBytes(small.size());
    EXPECT_EQ(Fetch(base + "/files/small.txt")->text(), small) << "a body of exactly the limit is kept";
    auto request = Fetch(base + "/files/big.bin");
    EXPECT_EQ(request->result(), rt::WebResult::DataProcessingError);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_TRUE(request->text().empty());
    EXPECT_NE(request->error().find("limit"), std::string::npos) << request->error();
    // The headers came before the body was given up, so the announced length is still there.
    EXPECT_EQ(request->GetResponseHeader("content-length"), std::to_string(256 * 1024));
}

// These answers start late, never come or stop early. A partial body must not reach the caller,
// since it could pass for a complete one.
TEST_F(ServerRequestTest, BrokenExchangesAreConnectionErrorsWithoutBody)
{
    struct Case {
        const char* name;
        nlohmann::json rule;
        int timeout;
    };
    // The stall of 4 s is longer than the time-out of 1 s, so the time-out strikes first. The last
    // two cases end through the server and set none.
    const Case cases[] = {
        {"stalled past the time-out", {{"fault", "stall"}, {"seconds", 4}}, 1},
        {"never answered", {{"fault", "hang"}}, 1},
        {"truncated", {{"fault", "truncate"}, {"bytes", 1000}}, 0},
        {"cut without a length", {{"fault", "cut"}, {"bytes", 1000}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is constant, so the path is added to a copy of the rule.
        nlohmann::json rule = c.rule;
        rule["path"] = "/files/big.bin";
        ServerProcess& server = StartServer(nlohmann::json::array({rule}));
        auto request = Fetch(server.BaseUrl() + "/files/big.bin", c.timeout);
        EXPECT_EQ(request->result(), rt::WebResult::ConnectionError);
        EXPECT_FALSE(request->error().empty());
        EXPECT_TRUE(request->text().empty());
        EXPECT_TRUE(request->bytes().empty());
        // The status is checked only for the time-outs. In the other cases part of an answer was
        // sent, so a status may already have arrived.
        if (c.timeout) {
            EXPECT_EQ(request->responseCode(), 0);
        }
    }
}

TEST_F(ServerRequestTest, AnEndlessBodyStopsAtTheRequestsCap)
{
    ServerProcess& server = StartServer(nlohmann::json::array({{{"path", "/files/small.txt"}, {"fault", "endless"}}}));
    rt::WebRequest request(rt::WebMethod::Get, server.BaseUrl() + "/files/small.txt");
    // This cap belongs to the one request. 64 * 1024 is the 65536 named in the error, and without
    // a cap the body would not end.
    request.SetMaxBodyBytes(64 * 1024);
    ASSERT_TRUE(web.Send(request));
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request.result(), rt::WebResult::DataProcessingError);
    EXPECT_NE(request.error().find("limit of 65536 bytes"), std::string::npos) << request.error();
    EXPECT_TRUE(request.text().empty());
}

TEST_F(ServerRequestTest, AWaitForAFreeConnectionCountsAgainstTheTimeOut)
{
    // Every connection the client opens to the host is taken by an answer that never comes.
    ServerProcess& server = StartServer(nlohmann::json::array({{{"path", "/files/big.bin"}, {"fault", "hang"}}}));
    std::vector<std::unique_ptr<rt::WebRequest>> hanging;
    // Six requests take up the connections, with time-outs of 30 s so that they are still waiting
    // when the seventh gives up after 1 s.
    for (int i = 0; i < 6; ++i) {
        hanging.push_back(std::make_unique<rt::WebRequest>(rt::WebMethod::Get, server.BaseUrl() + "/files/big.bin"));
        hanging.back()->SetTimeout(30);
        ASSERT_TRUE(web.Send(*hanging.back()));
    }
    rt::WebRequest queued(rt::WebMethod::Get, server.BaseUrl() + "/files/small.txt");
    queued.SetTimeout(1);
    ASSERT_TRUE(web.Send(queued));
    ASSERT_TRUE(Finish(queued));
    EXPECT_EQ(queued.result(), rt::WebResult::ConnectionError);
    // The wording shows that the time was spent queueing and sets this case apart from a slow
    // server.
    EXPECT_NE(queued.error().find("the wait for a connection included"), std::string::npos) << queued.error();
    for (const auto& request : hanging) EXPECT_FALSE(request->isDone());
}

TEST_F(ServerRequestTest, OnlyAServerTrustedThroughTheCaFileIsAccepted)
{
    LogCapture log;
    testing_support::TestCertificates certificates;
    ServerProcess& server = StartServer(ServerSettings{.events = events.path(),
                                                       .tlsCertificate = certificates.ServerCertificate(),
                                                       .tlsKey = certificates.ServerKey()});
    // Reaches the same server under its host name, which the certificate has to cover as well.
    const std::string byName = "https://localhost:" + std::to_string(server.Port()) + "/files/small.txt";

    struct Case {
        std::string caFile;
        std::string url;
        rt::WebResult expected;
    };
    const Case cases[] = {
        {"", server.BaseUrl() + "/files/small.txt", rt::WebResult::ConnectionError},
        {certificates.OtherCaCertificate().string(), server.BaseUrl() + "/files/small.txt", rt::WebResult::ConnectionError},
        {certificates.CaCertificate().string(), server.BaseUrl() + "/files/small.txt", rt::WebResult::Success},
        {certificates.CaCertificate().string(), byName, rt::WebResult::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caFile + " " + c.url);
        // The setting takes effect for requests sent afterwards, so one client can run through the
        // cases in turn.
        web.SetExtraCaFile(c.caFile);
        auto request = Fetch(c.url);
        EXPECT_EQ(request->result(), c.expected) << request->error();
        EXPECT_EQ(request->text(), c.expected == rt::WebResult::Success ? small : "");
        // A refusal names its reason in the log.
        EXPECT_EQ(log.Contains("WebClient: TLS refused (" + request->error() + "): " + c.url),
                  c.expected != rt::WebResult::Success);
    }
}

TEST_F(ServerRequestTest, RequestsOneAfterAnotherReuseOneConnection)
{
    // The listener keeps every connection open, so only the client decides about reuse.
    testing_support::RawHttpListener listener;
    long opened = 0;
    for (int i = 0; i < 20; ++i) {
        auto request = Fetch(listener.BaseUrl() + "/n" + std::to_string(i));
        ASSERT_EQ(request->result(), rt::WebResult::Success);
        // The request that opens the connection reports 1 and those that reuse it 0, so the sum
        // has to agree with the listener's own count.
        opened += request->connectionsOpened();
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(listener.Connections(), 1);
    EXPECT_EQ(listener.Requests().size(), 20u);
}

TEST_F(ServerRequestTest, ConcurrentRequestsAllCompleteWithTheirOwnBodies)
{
    std::ofstream(events.path() / "files/other.txt") << "other";
    ServerProcess& server = StartServer();
    std::vector<std::unique_ptr<rt::WebRequest>> requests;
    for (int i = 0; i < 12; ++i) {
        requests.push_back(std::make_unique<rt::WebRequest>(
            rt::WebMethod::Get, server.BaseUrl() + (i % 3 == 0 ? "/files/big.bin" : i % 3 == 1 ? "/files/small.txt" : "/files/other.txt")));
        ASSERT_TRUE(web.Send(*requests.back()));
    }
    // Waits until the client has nothing active, so the order in which the requests finish does
    // not matter.
    ASSERT_TRUE(TickUntil([&] { return web.activeCount() == 0; }));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(requests[i]->result(), rt::WebResult::Success);
        // The three files differ in size (262144, 14 and 5 bytes), so a body delivered to the
        // wrong request shows up as a wrong length.
        EXPECT_EQ(requests[i]->text().size(), i % 3 == 0 ? 256u * 1024 : i % 3 == 1 ? small.size() : 5u);
    }
}

}  // namespace

namespace {

// The client may still be reading from the request's body when the request is destroyed, so it has
// to let go of it at once.
TEST_F(ServerRequestTest, ARequestDestroyedWhileItsBodyIsSentIsTakenBackSafely)
{
    testing_support::RawHttpListener listener;
    for (int i = 0; i < 3; ++i) {
        auto post = std::make_unique<rt::WebRequest>(rt::WebMethod::Post, listener.BaseUrl() + "/upload");
        // 8 MiB are meant to keep the upload going while the request is destroyed after 0, 1 and 2
        // frames.
        post->SetUploadBody(std::string(8 * 1024 * 1024, 'u'), "application/octet-stream");
        ASSERT_TRUE(web.Send(*post));
        for (int frame = 0; frame < i; ++frame) app.Tick(1.0f / 60);
        post.reset();
        // The count drops as soon as the request is destroyed, without waiting for a tick.
        EXPECT_EQ(web.activeCount(), 0u);
    }
    // A normal fetch afterwards shows that the client still works after the broken uploads.
    auto after = Fetch(listener.BaseUrl() + "/after");
    EXPECT_EQ(after->result(), rt::WebResult::Success);
}

}  // namespace
