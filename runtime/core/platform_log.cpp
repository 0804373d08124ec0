/*
 * Passes an entry to the sink or standard error if output is enabled, then to the hook, then to
 * the listeners. One mutex guards the shared state: sink and hook run while it is held, listeners
 * after its release, from a copy of the list. Sink and hook get only the message; listeners also
 * get the type and stack trace.
 */
#include "runtime/core/platform_log.h"

#include <cstdio>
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
    struct Registration {
        std::shared_ptr<ConnectionState> state;
        std::shared_ptr<PlatformLog::Listener> listener;
        bool Live() const { return state->connected.load(std::memory_order_acquire); }
    };
    std::vector<Registration> listeners;
};

LogState& State()
{
    static LogState state;
    return state;
}

// Per thread, so a listener running on one thread does not keep other threads' entries from the
// listeners.
thread_local bool insideListener = false;

}  // namespace

void PlatformLog::Write(std::string_view line) { Write(LogType::Log, line); }

void PlatformLog::Write(LogType type, std::string_view message, std::string_view stackTrace)
{
    auto& s = State();
    std::vector<LogState::Registration> listeners;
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
        std::erase_if(s.listeners, [](const LogState::Registration& r) { return !r.Live(); });
        // Copied so that a listener can write or add listeners without deadlock; the shared
        // pointer keeps the callable alive through its call.
        listeners = s.listeners;
    }
    insideListener = true;
    const LogEntry entry{message, stackTrace, type};
    // Liveness is tested again per entry, since an earlier listener may have ended a later one's
    // connection.
    for (const auto& registration : listeners)
        if (registration.Live()) (*registration.listener)(entry);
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

Connection PlatformLog::AddListener(Listener listener)
{
    auto& s = State();
    std::lock_guard guard(s.lock);
    auto state = std::make_shared<ConnectionState>();
    s.listeners.push_back({state, std::make_shared<Listener>(std::move(listener))});
    return Connection(state);
}

}  // namespace rt
