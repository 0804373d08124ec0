#include "runtime/core/platform_log.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace rt {
namespace {

struct LogState {
    std::mutex lock;
    bool enabled = true;
    PlatformLog::Hook hook;
    PlatformLog::Sink sink;
    int nextListener = 1;
    std::map<int, std::shared_ptr<PlatformLog::Listener>> listeners;
};

LogState& State()
{
    static LogState state;
    return state;
}

thread_local bool insideListener = false;

}  // namespace

void PlatformLog::Write(std::string_view line) { Write(LogType::Log, line); }

void PlatformLog::Write(LogType type, std::string_view message, std::string_view stackTrace)
{
    auto& s = State();
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard guard(s.lock);
        if (s.enabled) {
            if (s.sink) {
                s.sink(message);
            } else {
                std::fprintf(stderr, "arhunt: %.*s\n", static_cast<int>(message.size()), message.data());
            }
        }
        if (s.hook) s.hook(message);
        if (insideListener) return;
        for (const auto& [id, listener] : s.listeners) listeners.push_back(listener);
    }
    insideListener = true;
    const LogEntry entry{message, stackTrace, type};
    for (const auto& listener : listeners) (*listener)(entry);
    insideListener = false;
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

int PlatformLog::AddListener(Listener listener)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    const int id = s.nextListener++;
    s.listeners.emplace(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void PlatformLog::RemoveListener(int id)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    s.listeners.erase(id);
}

}  // namespace rt
