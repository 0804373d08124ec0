/*
 * Tests DebugManager against a real UDP socket that the test itself opens on the loopback address.
 * StartRemote boots an empty scene, turns remote logging on and ticks once, so the first datagram
 * is the switch-on line and most tests read it away before sending their own. Messages written
 * through the logger wait for the next tick, while a direct HandleLog call sends at once. Errors
 * and exceptions are also appended to a text file for the day. Settings, folder and log switch are
 * process-wide, so the fixture restores them.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <regex>

#include <nlohmann/json.hpp>

#include "module/frame/deploy_settings.h"
#include "module/frame/logger.h"
#include "module/services/debug_manager.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "support/boot_fixture.h"
#include "support/temp_dir.h"

namespace {

// A UDP socket on 127.0.0.1 at a port of the system's choosing.
class LoopbackListener {
public:
    LoopbackListener()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Port 0 in the zeroed address lets the system pick a free one. getsockname reads the
        // choice back, and ntohs turns it from network into host byte order for EndPoint.
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~LoopbackListener() { close(fd); }
    std::string EndPoint() const { return "127.0.0.1:" + std::to_string(port); }
    // The next datagram, or none within a second.
    std::optional<std::string> Receive()
    {
        pollfd wait{fd, POLLIN, 0};
        // poll returns 1 only when the socket has something to report; a timeout (0) and an error
        // (-1) both end as no datagram.
        if (poll(&wait, 1, 1000) != 1) return std::nullopt;
        // A UDP datagram over IPv4 carries at most 65507 bytes, so this buffer cannot cut one
        // short.
        std::string buffer(70000, '\0');
        const auto got = recv(fd, buffer.data(), buffer.size(), 0);
        if (got < 0) return std::nullopt;
        buffer.resize(static_cast<std::size_t>(got));
        return buffer;
    }
    // True only if 50 ms pass with nothing to read. Datagrams not yet received make it false, so
    // earlier ones must be read first.
    bool Quiet()
    {
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 50) == 0;
    }

private:
    int fd = -1;
    int port = 0;
};

class DebugManagerTest : public BootFixture {
protected:
    // The settings are copied before UseEndPoint changes them. The listener is a member and is
    // already bound when the body runs, so its port is known.
    DebugManagerTest() : saved(arhunt::DeploySettings::Current())
    {
        rt::PersistentData::SetFolder(dir.path());
        UseEndPoint(listener.EndPoint());
    }
    ~DebugManagerTest() override
    {
        // The manager goes first, while the test's settings and the listener still exist, because
        // stopping it can still send messages. The object is absent if the test has already
        // destroyed it.
        if (auto* object = app.FindObject("_DebugManager")) app.DestroyImmediate(object);
        arhunt::DeploySettings::Set(saved);
        rt::PersistentData::SetFolder({});
        // A test that calls CloseDebug and fails before OpenDebug would otherwise leave logging
        // off for the tests after it.
        rt::PlatformLog::SetEnabled(true);
    }
    static void UseEndPoint(const std::string& endPoint)
    {
        // Works on a copy so that only the end point differs from the settings in force.
        auto settings = arhunt::DeploySettings::Current();
        settings.debugLogEndPoint = endPoint;
        arhunt::DeploySettings::Set(settings);
    }
    arhunt::DebugManager& StartRemote()
    {
        Boot(R"({"name": "Main", "objects": []})");
        auto* manager = arhunt::DebugManager::Instance();
        manager->RemoteDebug();
        app.Tick(1.0f / 60);
        return *manager;
    }
    std::filesystem::path TodaysFile() const
    {
        return dir.path() / "Debug" / (arhunt::DebugManager::LocalTime(std::chrono::system_clock::now(), false) + ".txt");
    }

    arhunt::DeploySettings saved;
    testing_support::TempDir dir;
    LoopbackListener listener;
};

TEST_F(DebugManagerTest, APlainMessageIsSentAndFiledNowhere)
{
    StartRemote();
    ASSERT_TRUE(listener.Receive()) << "the switch-on line";
    arhunt::Logger::Log("hello \"there\"");
    app.Tick(1.0f / 60);
    const auto datagram = listener.Receive();
    ASSERT_TRUE(datagram);
    // The raw string needs its own delimiter because the pattern itself contains )" in several
    // places. The key "Tiem" is matched exactly as it is sent, and a plain message has type 3.
    const std::regex shape(R"re(\{"ID":"(\d+)","Count":1,"Condition":"hello \\"there\\"","StackTrace":"","Type":3,"Tiem":"(\d{4}-\d\d-\d\d \d\d:\d\d)"\})re");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(*datagram, parts, shape)) << *datagram;
    const auto sentAt = std::stoll(parts[1]);
    EXPECT_NEAR(static_cast<double>(sentAt), static_cast<double>(arhunt::DebugManager::GetTimeStamp()), 5000.0)
        << "an empty stack trace leaves the millisecond time alone in the ID";
    EXPECT_FALSE(std::filesystem::exists(TodaysFile()));
}

TEST_F(DebugManagerTest, ErrorsAndExceptionsAreSentAndFiledInTheDaysFile)
{
    auto& manager = StartRemote();
    // Takes the switch-on line off the socket, so the two datagrams read below are the test's own.
    listener.Receive();
    // Logged first but held until the tick, whereas the HandleLog call after it sends immediately.
    // Hence type 0 (error) arrives before type 4 (exception), and the file has the same order.
    rt::PlatformLog::Write(rt::LogType::Exception, "boom", "at Thing.Do");
    manager.HandleLog("bad", "", rt::LogType::Error);
    app.Tick(1.0f / 60);
    std::vector<int> types;
    for (int i = 0; i < 2; ++i) {
        const auto datagram = listener.Receive();
        ASSERT_TRUE(datagram);
        types.push_back(nlohmann::json::parse(*datagram)["Type"].get<int>());
    }
    EXPECT_EQ(types, (std::vector<int>{0, 4})) << "the direct call first, the logged exception at the frame";
    const auto text = rt::Files::ReadAllText(TodaysFile());
    ASSERT_TRUE(text);
    // An entry is the message, a 16-character time down to the minute and the stack trace,
    // followed by two newlines. With an empty trace, as for "bad", three newlines follow the time.
    // Exceptions carry the "Error:" label too.
    const std::regex entries("Error:bad\nTime:[0-9: -]{16}\n\n\nError:boom\nTime:[0-9: -]{16}\nat Thing.Do\n\n");
    EXPECT_TRUE(std::regex_match(*text, entries)) << *text;
}

TEST_F(DebugManagerTest, TheMessagesOfTheLastFrameGoOutWhenTheModuleStops)
{
    StartRemote();
    listener.Receive();
    app.Tick(1.0f / 60);
    // No tick follows, so only the manager's own shutdown can send this line.
    arhunt::Logger::Log("last words");
    app.DestroyImmediate(app.FindObject("_DebugManager"));
    const auto datagram = listener.Receive();
    ASSERT_TRUE(datagram);
    EXPECT_EQ(nlohmann::json::parse(*datagram)["Condition"], "last words");
    arhunt::Logger::Log("after the end");
    EXPECT_TRUE(listener.Quiet());
}

TEST_F(DebugManagerTest, AFailedSendWarnsOnceAndTheWarningIsNeverSent)
{
    auto& manager = StartRemote();
    listener.Receive();
    const std::string tooLarge(70000, 'x');  // over a UDP datagram's limit
    // Three failures in a row must give one warning. That warning is itself a log line, and the
    // ticks after it give it the chance to be sent, which the Quiet check rules out.
    for (int i = 0; i < 3; ++i) manager.HandleLog(tooLarge, "", rt::LogType::Log);
    for (int i = 0; i < 5; ++i) app.Tick(1.0f / 60);
    const auto warnings = [&] {
        const auto lines = PlatformLines();
        return std::count(lines.begin(), lines.end(), arhunt::DebugManager::kSendWarning);
    };
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(listener.Quiet()) << "neither the records nor the warning went out";

    // A successful send ends the run of failures, so the next failure warns again and the count
    // goes from 1 to 2.
    manager.HandleLog("small", "", rt::LogType::Log);
    ASSERT_TRUE(listener.Receive());
    manager.HandleLog(tooLarge, "", rt::LogType::Log);
    app.Tick(1.0f / 60);
    EXPECT_EQ(warnings(), 2) << "a new run of failures after a success is warned about again";
    EXPECT_EQ(nlohmann::json::parse(manager.data)["Condition"], tooLarge) << "the last datagram's bytes are kept";
}

TEST_F(DebugManagerTest, AnEndPointThatIsNoAddressSendsNothing)
{
    // The text has no address or port, so no socket is opened. The reason is logged once the
    // remote log is started, and later messages are dropped without an error.
    UseEndPoint("broadcast");
    auto& manager = StartRemote();
    manager.HandleLog("lost", "", rt::LogType::Log);
    const auto lines = PlatformLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "DebugManager: no debug log socket: not an IPv4 address and port: \"broadcast\""),
              lines.end());
    EXPECT_TRUE(listener.Quiet());
}

TEST_F(DebugManagerTest, TheLogOutputSwitchesOffAndOn)
{
    auto& manager = StartRemote();
    manager.CloseDebug();
    EXPECT_FALSE(rt::PlatformLog::IsEnabled());
    manager.OpenDebug();
    EXPECT_TRUE(rt::PlatformLog::IsEnabled());
}

TEST(DebugManagerTimeTest, TimeStampsRoundHalfToEven)
{
    using namespace std::chrono;
    // 1'000'000'500'000 ns is 1,000,000.5 ms, a tie that goes down to the even 1,000,000, while
    // 1,000,001.5 goes up to 1,000,002. One nanosecond past the tie rounds up as usual. In
    // seconds, 2.5 gives 2 and 3.5 gives 4.
    const struct {
        std::int64_t nanoseconds;
        bool seconds;
        std::int64_t expected;
    } cases[] = {
        {1'000'000'500'000, false, 1'000'000}, {1'000'001'500'000, false, 1'000'002}, {1'000'000'500'001, false, 1'000'001},
        {1'000'000'499'999, false, 1'000'000}, {2'500'000'000, true, 2},              {3'500'000'000, true, 4},
        {3'499'999'999, true, 3},
    };
    for (const auto& c : cases) {
        // The cast is needed where the system clock's unit is not the nanosecond. The cases one
        // nanosecond off a tie need a clock that fine, since a coarser one would truncate
        // 1'000'000'500'001 to the tie itself.
        const system_clock::time_point time(duration_cast<system_clock::duration>(nanoseconds(c.nanoseconds)));
        EXPECT_EQ(arhunt::DebugManager::TimeStampAt(time, c.seconds), c.expected) << c.nanoseconds;
    }
}

TEST(DebugManagerFileTest, WriteDataIgnoresAnEmptyPathOrMessage)
{
    testing_support::TempDir dir;
    const auto file = (dir.path() / "log.txt").string();
    // An empty message must not even create the file. Later writes append, each followed by two
    // newlines, so "one" and "two" end up separated by a blank line.
    arhunt::DebugManager::WriteData(file, "");
    EXPECT_FALSE(std::filesystem::exists(file));
    arhunt::DebugManager::WriteData("", "text");
    arhunt::DebugManager::WriteData(file, "one");
    arhunt::DebugManager::WriteData(file, "two");
    EXPECT_EQ(rt::Files::ReadAllText(file), "one\n\ntwo\n\n");
}

}  // namespace
