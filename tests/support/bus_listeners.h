// The event bus listeners a test registers, removed again when the test ends: the bus is
// process-wide, and a listener left behind would run in later tests on a dead test's stack.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "module/ui/event_manager.h"

namespace testing_support {

class BusListeners {
public:
    BusListeners() = default;
    BusListeners(const BusListeners&) = delete;
    BusListeners& operator=(const BusListeners&) = delete;
    ~BusListeners()
    {
        for (auto removal = removals.rbegin(); removal != removals.rend(); ++removal) (*removal)();
    }

    template <class... Args>
    void Add(std::string_view eventName, rt::Listener<Args...> listener)
    {
        arhunt::EventManager::AddEventListener<Args...>(eventName, listener);
        removals.push_back([name = std::string(eventName), listener] {
            // A test may have removed it already; then it takes nothing else.
            arhunt::EventManager::RemoveEventListener<Args...>(name, listener);
        });
    }
    template <class... Args>
    void Add(arhunt::EventName<Args...> event, rt::Listener<Args...> listener)
    {
        Add<Args...>(event.name, std::move(listener));
    }

private:
    std::vector<std::function<void()>> removals;
};

}  // namespace testing_support
