#include "runtime/core/platform_log.h"

#include <cstdio>
#include <mutex>

namespace rt {
namespace {

struct LogState {
    std::mutex lock;
    bool enabled = true;
    PlatformLog::Hook hook;
    PlatformLog::Sink sink;
};

LogState& State()
{
    static LogState state;
    return state;
}

}  // namespace

void PlatformLog::Write(std::string_view line)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    if (s.enabled) {
        if (s.sink) {
            s.sink(line);
        } else {
            std::fprintf(stderr, "arhunt: %.*s\n", static_cast<int>(line.size()), line.data());
        }
    }
    if (s.hook) s.hook(line);
}

void PlatformLog::SetEnabled(bool enabled)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.enabled = enabled;
}

bool PlatformLog::IsEnabled()
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    return s.enabled;
}

void PlatformLog::SetHook(Hook hook)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.hook = std::move(hook);
}

void PlatformLog::SetSink(Sink sink)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.sink = std::move(sink);
}

}  // namespace rt
