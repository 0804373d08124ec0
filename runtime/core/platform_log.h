// The platform log: the one sink for diagnostic lines (standard error on the desktop, the
// system log on a device). Its output can be switched off and on; the message hook and the
// listeners see every entry either way. Safe to call from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/core/connection.h"

namespace rt {

// The kind of an entry; the numbers are those a remote log reader expects.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogEntry {
    std::string_view message;
    std::string_view stackTrace;
    LogType type = LogType::Log;
};

class PlatformLog {
public:
    using Hook = std::function<void(std::string_view line)>;
    using Sink = std::function<void(std::string_view line)>;
    using Listener = std::function<void(const LogEntry& entry)>;

    static void Write(std::string_view line);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Replaces the message hook (an empty hook removes it). The hook runs under the log's
    // lock, so it must not write to the log itself.
    static void SetHook(Hook hook);
    // Replaces where enabled output goes (standard error by default; an empty sink restores it).
    static void SetSink(Sink sink);

    // Listeners are called after the entry is written, outside the log's lock, on the writing
    // thread. What a listener writes to the log itself is written but not handed to the
    // listeners again, so a listener never feeds itself. A listener lives as long as its
    // connection; once that has ended no new call starts (one already running on another
    // thread finishes).
    [[nodiscard]] static Connection AddListener(Listener listener);
};

}  // namespace rt
