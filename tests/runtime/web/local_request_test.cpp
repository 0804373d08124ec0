// Requests that need no server: file:// reads, refused connections, URLs refused before
// sending, and tasks awaiting a request.
#include "web_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "runtime/core/log_capture.h"
#include "runtime/core/scene_object.h"
#include "support/temp_dir.h"

namespace {

// An absolute path brings its own leading slash, so the URL gets the usual three.
std::string FileUrl(const std::filesystem::path& path) { return "file://" + path.string(); }

// A loopback port nothing listens on: bound once to find it free, then closed.
int ClosedPort()
{
    // The port in the zeroed address is 0, which lets the system choose a free one; getsockname
    // then tells which. Once the socket is closed, a connection to that port is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TEST_F(WebFixture, FileUrlReadsTheBytesOfTheFile)
{
    testing_support::TempDir dir;
    // The length is given because construction from a plain literal would stop at the NUL. It
    // counts 5 + 1 + 10 + 1 = 17 bytes, the last one not valid UTF-8, so any text handling on the
    // way would show.
    const std::string content("bytes\0with a NUL\xff", 17);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is read.
    std::ofstream(dir.path() / "data.bin", std::ios::binary) << content;

    rt::WebRequest request(rt::WebMethod::Get, FileUrl(dir.path() / "data.bin"));
    // A file URL needs this permission before Send; without it the request is refused, as a later
    // test shows.
    request.AllowLocalFile();
    ASSERT_TRUE(web.Send(request));
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request.result(), rt::WebResult::Success);
    // A file read has no HTTP status, so the code is 0 even on success.
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_EQ(request.text(), content);
    EXPECT_EQ(request.bytes().size(), content.size());
}

TEST_F(WebFixture, MissingFileAndRefusedPortAreConnectionErrorsWithoutBody)
{
    testing_support::TempDir dir;
    for (const std::string& url : {FileUrl(dir.path() / "absent.bin"),
                                  "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"}) {
        SCOPED_TRACE(url);
        rt::WebRequest request(rt::WebMethod::Get, url);
        // The permission goes to the file URL alone, since a web address that carries it would be
        // refused before any connection is tried.
        if (url.starts_with("file:")) request.AllowLocalFile();
        ASSERT_TRUE(web.Send(request));
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request.result(), rt::WebResult::ConnectionError);
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_FALSE(request.error().empty());
        EXPECT_TRUE(request.text().empty());
    }
}

// A refused request follows the same path as a failed one: Send returns false, yet the listener
// hears of it in the next tick and not from inside Send. Callers can therefore handle both in one
// listener.
TEST_F(WebFixture, UrlsThatCannotBeSentCompleteInTheNextWebPhaseAsConnectionErrors)
{
    LogCapture log;
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "secret.txt") << "local";
    const std::string local = FileUrl(dir.path() / "secret.txt");
    // An address from a server is fetched from the web only; a local read takes a file URL only.
    struct Case {
        std::string url;
        bool localRead;
    };
    const Case cases[] = {{"", false},          {"not a url", false},           {"ftp://127.0.0.1/file", false},
                          {"http://[::1/broken", false}, {"gopher://127.0.0.1/", false}, {local, false},
                          {"FILE://" + local.substr(7), false}, {"http://127.0.0.1:1/x", true}};
    for (const auto& [url, localRead] : cases) {
        SCOPED_TRACE(url);
        rt::WebRequest request(rt::WebMethod::Get, url);
        if (localRead) request.AllowLocalFile();
        bool called = false;
        request.OnCompleted([&] { called = true; });
        EXPECT_FALSE(web.Send(request));
        // Nothing may have happened yet; completion belongs to the tick below.
        EXPECT_FALSE(request.isDone());
        EXPECT_FALSE(called);
        app.Tick(1.0f / 60);
        EXPECT_TRUE(called);
        EXPECT_EQ(request.result(), rt::WebResult::ConnectionError);
        EXPECT_FALSE(request.error().empty());
        EXPECT_TRUE(request.text().empty());
    }
    EXPECT_EQ(web.activeCount(), 0u);
    // A refused request that goes away before its web phase is dropped uncalled.
    auto dropped = std::make_unique<rt::WebRequest>(rt::WebMethod::Get, "ftp://127.0.0.1/file");
    // Destroying the request must also remove its pending completion. Otherwise the next tick
    // would call into a request that is gone.
    dropped->OnCompleted([] { ADD_FAILURE() << "a destroyed request completed"; });
    web.Send(*dropped);
    dropped.reset();
    app.Tick(1.0f / 60);
}

// Retrying from the listener would recurse without end if a refusal completed inside Send, or spin
// within one frame if new refusals joined the batch being handled. The depth counter detects the
// first and the frame numbers the second.
TEST_F(WebFixture, AListenerThatSendsAgainAtOnceAfterARefusalWaitsAFrameEachTime)
{
    LogCapture log;
    constexpr int kTries = 1000;
    // Requests are held by pointer because a listener adds to this vector while its own request is
    // completing. Growth moves the pointers and leaves the requests where they are.
    std::vector<std::unique_ptr<rt::WebRequest>> requests;
    std::vector<std::int64_t> frames;
    int depth = 0;
    int deepest = 0;
    std::function<void()> ask = [&] {
        auto& request = *requests.emplace_back(std::make_unique<rt::WebRequest>(rt::WebMethod::Get, "ftp://127.0.0.1/x"));
        request.OnCompleted([&] {
            // Depth rises on entry and falls on exit, so a listener nested in another would raise
            // the maximum to 2.
            deepest = std::max(deepest, ++depth);
            frames.push_back(app.clock().frameCount);
            if (frames.size() < kTries) ask();
            --depth;
        });
        web.Send(request);
    };
    ask();
    EXPECT_TRUE(frames.empty());
    // The five spare ticks would reveal completions beyond the expected number.
    for (int i = 0; i < kTries + 5; ++i) app.Tick(1.0f / 60);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kTries));
    EXPECT_EQ(deepest, 1);
    // The first request is sent before any tick, so its refusal arrives in frame 1, the second in
    // frame 2, and so on up to 1000.
    for (std::size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], static_cast<std::int64_t>(i + 1));
}

// Answers one request on loopback with `answer`, on a thread of its own.
class OneAnswer {
public:
    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns; the backlog holds it until accept. The system picks the port,
    // which is read back for Url(). The thread starts last because it uses listenFd.
    explicit OneAnswer(std::string answer) : listenFd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listenFd, 1);
        socklen_t length = sizeof address;
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this, answer = std::move(answer)] {
            const int connection = accept(listenFd, nullptr, nullptr);
            if (connection < 0) return;
            char buffer[4096];
            // One read is enough, as the answer does not depend on the request. The results are
            // kept only to satisfy the compiler.
            [[maybe_unused]] const auto got = read(connection, buffer, sizeof buffer);
            [[maybe_unused]] const auto sent = write(connection, answer.data(), answer.size());
            shutdown(connection, SHUT_RDWR);
            close(connection);
        });
    }
    // On Linux, shutting down a listening socket wakes a thread blocked in accept, which then gets
    // a negative result and returns. Closing alone would not wake it, and join would wait forever
    // if no client had come.
    ~OneAnswer()
    {
        shutdown(listenFd, SHUT_RDWR);
        close(listenFd);
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/x"; }

private:
    int listenFd;
    int port = 0;
    std::thread thread;
};

// The file exists and is readable, so only the client's refusal to follow the redirect keeps its
// content out of the body.
TEST_F(WebFixture, ARedirectToALocalFileIsNeverFollowed)
{
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "secret.txt") << "local";
    OneAnswer server("HTTP/1.1 302 Found\r\nLocation: " + FileUrl(dir.path() / "secret.txt") +
                     "\r\nContent-Length: 0\r\n\r\n");
    rt::WebRequest request(rt::WebMethod::Get, server.Url());
    ASSERT_TRUE(web.Send(request));
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request.result(), rt::WebResult::ConnectionError) << request.error();
    EXPECT_EQ(request.text().find("local"), std::string::npos);
}

// The second Send meets a request in flight, the third a finished one. Both return false and leave
// the first outcome untouched.
TEST_F(WebFixture, ARequestIsSentOnlyOnce)
{
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "a.txt") << "a";
    rt::WebRequest request(rt::WebMethod::Get, FileUrl(dir.path() / "a.txt"));
    request.AllowLocalFile();
    ASSERT_TRUE(web.Send(request));
    EXPECT_FALSE(web.Send(request));
    ASSERT_TRUE(Finish(request));
    EXPECT_FALSE(web.Send(request));
    EXPECT_EQ(request.text(), "a");
}

// Names match without regard to case: "first" replaces the value of "First", which keeps its
// position and its original spelling. A refused header leaves the list as it was, hence the size
// of 2.
TEST_F(WebFixture, MalformedHeadersAreRefusedAndAKnownNameIsReplacedInPlace)
{
    rt::WebRequest request(rt::WebMethod::Get, "http://127.0.0.1/");
    EXPECT_TRUE(request.SetRequestHeader("First", "1"));
    EXPECT_TRUE(request.SetRequestHeader("Second", "2"));
    EXPECT_TRUE(request.SetRequestHeader("first", "one"));
    EXPECT_FALSE(request.SetRequestHeader("", "x"));
    EXPECT_FALSE(request.SetRequestHeader("Bad Name", "x"));
    EXPECT_FALSE(request.SetRequestHeader("Colon:", "x"));
    // A line break in a value would start a header line of its own on the wire, so the whole
    // header is refused.
    EXPECT_FALSE(request.SetRequestHeader("Split", "a\r\nInjected: yes"));
    ASSERT_EQ(request.requestHeaders().size(), 2u);
    EXPECT_EQ(request.requestHeaders()[0].name, "First");
    EXPECT_EQ(request.requestHeaders()[0].value, "one");
    EXPECT_EQ(request.requestHeaders()[1].name, "Second");
}

// Awaits one file:// read and records what it saw.
class Reader : public rt::Behaviour {
public:
    // The URL is taken by value so that it lives in the coroutine's frame; a reference could
    // outlast the caller's temporary. The request is a local of the same frame, so destroying the
    // task destroys the request too.
    rt::Task<> Read(std::string url)
    {
        rt::WebRequest request(rt::WebMethod::Get, std::move(url));
        request.AllowLocalFile();
        rt::WebClient::Current().Send(request);
        co_await request;
        text = request.text();
        // Set last, because the tests take a value of 0 or more as the sign that text is ready.
        resumedAtFrame = rt::Application::Current().clock().frameCount;
    }
    std::string text;
    std::int64_t resumedAtFrame = -1;
};

TEST_F(WebFixture, ATaskAwaitingARequestResumesOnTheMainLoopWithItsOutcome)
{
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "t.txt") << "hello";
    auto* reader = app.CreateObject("reader")->AddComponent<Reader>();
    reader->StartTask(reader->Read(FileUrl(dir.path() / "t.txt")));
    // StartTask came back with the task suspended at its await; the rest runs in a later tick.
    EXPECT_EQ(reader->resumedAtFrame, -1);
    ASSERT_TRUE(TickUntil([&] { return reader->resumedAtFrame >= 0; }));
    EXPECT_EQ(reader->text, "hello");
}

TEST_F(WebFixture, DestroyingTheOwnerDropsItsRequestInFlight)
{
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "t.txt") << "hello";
    rt::SceneObject* object = app.CreateObject("reader");
    auto* reader = object->AddComponent<Reader>();
    reader->StartTask(reader->Read(FileUrl(dir.path() / "t.txt")));
    // No tick has run yet, so the task must have reached its Send within StartTask.
    ASSERT_EQ(web.activeCount(), 1u);
    app.DestroyImmediate(object);
    EXPECT_EQ(web.activeCount(), 0u);
    // Ticks on after the owner is gone, since a completion left behind would now resume a
    // destroyed task.
    for (int i = 0; i < 5; ++i) app.Tick(1.0f / 60);
}

// Here the request is shared and outlives the task, unlike a request held in the coroutine's
// frame. Stopping the task must take its wait off the request while the ordinary listener stays.
TEST_F(WebFixture, ATaskStoppedWhileItAwaitsARequestThatLivesOnIsNeverResumed)
{
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "t.txt") << "hello";
    struct Waiter : rt::Behaviour {};
    auto request = std::make_shared<rt::WebRequest>(rt::WebMethod::Get, FileUrl(dir.path() / "t.txt"));
    request->AllowLocalFile();
    bool resumed = false;
    bool listenerCalled = false;
    request->OnCompleted([&] { listenerCalled = true; });
    rt::SceneObject* object = app.CreateObject("waiter");
    auto* waiter = object->AddComponent<Waiter>();
    // The lambda captures nothing, because the closure is a temporary that dies at the end of this
    // statement while the coroutine goes on. Parameters are kept in the coroutine's frame; flag
    // refers to a local of the test that outlives it.
    const rt::TaskHandle task = waiter->StartTask([](std::shared_ptr<rt::WebRequest> r, bool& flag) -> rt::Task<> {
        rt::WebClient::Current().Send(*r);
        co_await r;
        flag = true;
    }(request, resumed));
    app.DestroyImmediate(object);
    // The request still completes after its waiter is gone, so the listener runs and the flag
    // stays false.
    ASSERT_TRUE(Finish(*request));
    EXPECT_TRUE(listenerCalled);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(task.IsRunning());
}

}  // namespace

namespace {

TEST_F(WebFixture, AClientGoingAwayDropsItsRequestsUndoneAndTheLatestClientIsCurrent)
{
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "t.txt") << "hello";
    rt::WebRequest request(rt::WebMethod::Get, FileUrl(dir.path() / "t.txt"));
    request.AllowLocalFile();
    bool called = false;
    request.OnCompleted([&] { called = true; });
    {
        // A new client becomes the current one, and when it is destroyed at the end of this block
        // the fixture's client takes over again.
        rt::WebClient inner(app);
        EXPECT_EQ(&rt::WebClient::Current(), &inner);
        ASSERT_TRUE(inner.Send(request));
    }
    EXPECT_EQ(&rt::WebClient::Current(), &web);
    for (int i = 0; i < 5; ++i) app.Tick(1.0f / 60);
    // The dropped request does not count as failed: it stays undone and its listener is not
    // called, however long the application runs.
    EXPECT_FALSE(request.isDone());
    EXPECT_FALSE(called);
}

}  // namespace

namespace {

// Unlike a refusal, an abort completes inside the call itself: the listener has run and the result
// is set before Abort returns.
TEST_F(WebFixture, AbortEndsARequestInFlightAtOnceAndLeavesOthersRunning)
{
    testing_support::TempDir dir;
    std::ofstream(dir.path() / "t.txt") << "hello";
    rt::WebRequest aborted(rt::WebMethod::Get, FileUrl(dir.path() / "t.txt"));
    rt::WebRequest kept(rt::WebMethod::Get, FileUrl(dir.path() / "t.txt"));
    aborted.AllowLocalFile();
    kept.AllowLocalFile();
    bool called = false;
    aborted.OnCompleted([&] { called = true; });
    ASSERT_TRUE(web.Send(aborted));
    ASSERT_TRUE(web.Send(kept));
    aborted.Abort();
    EXPECT_TRUE(called);
    EXPECT_EQ(aborted.result(), rt::WebResult::ConnectionError);
    EXPECT_EQ(aborted.error(), "Request aborted");
    EXPECT_TRUE(aborted.text().empty());
    ASSERT_TRUE(Finish(kept));
    EXPECT_EQ(kept.text(), "hello");
    // Aborting a finished request does nothing harmful, and the client is left with no active
    // requests.
    aborted.Abort();
    EXPECT_EQ(web.activeCount(), 0u);
}

}  // namespace
