// Names the threads a program starts, so that they show under that name in a debugger and the
// system's thread lists, and tells an observer (the desktop host's trace) when a named thread
// starts and ends. Safe to call from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rt {

class ThreadName {
public:
    // `event` is "started" or "ended".
    using Observer = std::function<void(std::string_view name, std::string_view event)>;

    // Names the calling thread for as long as the scope lives (the system keeps at most 15
    // bytes of it) and reports its start and, when the scope ends, its end.
    class Scope {
    public:
        explicit Scope(std::string name);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::string name;
    };

    // The calling thread's name as the system has it.
    static std::string Current();
    // Replaces the observer (an empty one removes it).
    static void SetObserver(Observer observer);
};

}  // namespace rt
