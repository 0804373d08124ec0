/*
 * Checks what listeners of the platform log receive compared with the sink that gets the written
 * lines. The fixture silences the sink and holds the connections that should last as long as the
 * test, while a test can replace the sink or keep a connection itself to end it early. The log is
 * global state, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/core/platform_log.h"

namespace {

struct Seen {
    // Own copies of the entry's texts, since the comparison happens after the listener has
    // returned.
    std::string message;
    std::string stackTrace;
    rt::LogType type;
    bool operator==(const Seen&) const = default;
};

class PlatformLogListenerTest : public ::testing::Test {
protected:
    PlatformLogListenerTest() { rt::PlatformLog::SetSink([](std::string_view) {}); }
    ~PlatformLogListenerTest() override
    {
        // The listeners refer to locals of the test body, which are gone by now, so they are ended
        // before anything else happens to the log.
        listening.Clear();
        rt::PlatformLog::SetSink({});
    }
    rt::Connection Listen(rt::PlatformLog::Listener listener) { return rt::PlatformLog::AddListener(std::move(listener)); }
    void ListenWhileTheTestRuns(rt::PlatformLog::Listener listener) { listening.Add(Listen(std::move(listener))); }
    rt::ScopedConnections listening;
};

TEST_F(PlatformLogListenerTest, ListenersSeeEveryEntryWithItsKindButNotTheirOwnLines)
{
    std::vector<Seen> seen;
    ListenWhileTheTestRuns([&](const rt::LogEntry& entry) {
        seen.push_back({std::string(entry.message), std::string(entry.stackTrace), entry.type});
        // Writes from inside a listener. The line reaches the sink but is not passed to the
        // listener, which would otherwise add a third entry to seen.
        if (entry.message == "first") rt::PlatformLog::Write("written by the listener");
    });
    std::vector<std::string> sunk;
    rt::PlatformLog::SetSink([&](std::string_view line) { sunk.emplace_back(line); });
    rt::PlatformLog::Write("first");
    // Switching the log off silences only the sink: "second" appears in seen but not in sunk.
    rt::PlatformLog::SetEnabled(false);
    rt::PlatformLog::Write(rt::LogType::Exception, "second", "at here");
    rt::PlatformLog::SetEnabled(true);
    EXPECT_EQ(seen, (std::vector<Seen>{{"first", "", rt::LogType::Log}, {"second", "at here", rt::LogType::Exception}}))
        << "the listener's own line is not handed back; a switched-off log is still heard";
    EXPECT_EQ(sunk, (std::vector<std::string>{"first", "written by the listener"}));
}

TEST_F(PlatformLogListenerTest, ARemovedListenerIsNotCalledAndOthersStay)
{
    int removedCalls = 0;
    int keptCalls = 0;
    rt::Connection removed = Listen([&](const rt::LogEntry&) { ++removedCalls; });
    ListenWhileTheTestRuns([&](const rt::LogEntry&) { ++keptCalls; });
    removed.Disconnect();
    // The join ends the write before the counters are read, so plain ints are enough.
    std::thread([] { rt::PlatformLog::Write("from another thread"); }).join();
    EXPECT_EQ(removedCalls, 0);
    EXPECT_EQ(keptCalls, 1);
}

}  // namespace
