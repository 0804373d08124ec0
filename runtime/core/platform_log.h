// The platform log: the one sink for diagnostic lines (standard error on the desktop, the
// system log on a device). Its output can be switched off and on; a message hook sees
// every entry either way. Safe to call from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rt {

class PlatformLog {
public:
    using Hook = std::function<void(std::string_view line)>;
    using Sink = std::function<void(std::string_view line)>;

    static void Write(std::string_view line);
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Replaces the message hook (an empty hook removes it). The hook runs under the log's
    // lock, so it must not write to the log itself.
    static void SetHook(Hook hook);
    // Replaces where enabled output goes (standard error by default; an empty sink restores it).
    static void SetSink(Sink sink);
};

}  // namespace rt
