// The event bus listeners a test registers, ended again when the test ends: the bus lives as
// long as its application, and a listener left behind would run on a dead test's stack.
#pragma once

#include <string_view>

#include "module/ui/event_manager.h"
#include "runtime/core/connection.h"

namespace testing_support {

class BusListeners {
public:
    template <class... Args>
    void Add(std::string_view eventName, rt::Listener<Args...> listener)
    {
        connections.Add(arhunt::EventManager::AddEventListener<Args...>(eventName, std::move(listener)));
    }
    template <class... Args>
    void Add(arhunt::EventName<Args...> event, rt::Listener<Args...> listener)
    {
        Add<Args...>(event.name, std::move(listener));
    }

private:
    rt::ScopedConnections connections;
};

}  // namespace testing_support
