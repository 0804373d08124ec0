// The string-keyed event bus between the windows and the session controller. Each event name
// carries a fixed signature of 0 to 3 argument types, set by its first AddEventListener; using a
// name with another signature throws EventSignatureError to the caller and changes nothing.
// Raising calls the listeners at once, on the raiser's stack, as they were when the raise began.
// AddEventListener returns the registration's connection: the listener lives as long as the
// owner that keeps it, and one whose connection has ended is not called again, also not by a
// raise under way. RemoveEventListener takes one registration off by its key (owner and
// handler) and stays for callers that hold no connection. Main loop only. A raise hook, when
// set, sees every raise (also of names nobody listens to) before the listeners run. The names,
// their listeners and the hook belong to the current application: a module started again in
// the same process has a bus of its own.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "module/services/extension.h"
#include "runtime/core/connection.h"
#include "runtime/core/delegate.h"
#include "runtime/core/exceptions.h"

namespace rt {
class Application;
}

namespace arhunt {

class IEventInfo {
public:
    virtual ~IEventInfo() = default;
};

template <class... Args>
class EventInfo final : public IEventInfo {
public:
    rt::Delegate<Args...> action;
    rt::Connection Init(rt::Listener<Args...> first)
    {
        action.Clear();
        return action.Connect(std::move(first));
    }
};

class EventSignatureError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A catalogue entry: an event name with its argument types, so that uses are checked when built.
template <class... Args>
struct EventName {
    std::string_view name;
};

// One argument of a raise as the raise hook sees it: its type and where its value is.
struct EventArgRef {
    std::type_index type;
    const void* value;
};

class EventManager {
public:
    using RaiseHook = std::function<void(std::string_view eventName, std::span<const EventArgRef> args)>;
    // The current application's hook; it goes with the application.
    static void SetRaiseHook(RaiseHook hook) { raiseHook() = std::move(hook); }

    template <class... Args>
    [[nodiscard]] static rt::Connection AddEventListener(std::string_view eventName, rt::Listener<Args...> action)
    {
        static_assert(sizeof...(Args) <= 3, "bus events carry at most three arguments");
        static_assert((std::is_same_v<Args, std::decay_t<Args>> && ...), "bus handlers take their arguments by value");
        auto& table = eventInfoDic();
        auto it = table.find(eventName);
        if (it == table.end()) {
            auto entry = NewEntry<Args...>();
            rt::Connection connection = entry->Init(std::move(action));
            table.emplace(std::string(eventName), std::move(entry));
            return connection;
        }
        return Checked<Args...>(eventName, *it->second).action.Connect(std::move(action));
    }

    // Removes the most recent registration equal to `action` (same owner and handler).
    template <class... Args>
    static void RemoveEventListener(std::string_view eventName, const rt::Listener<Args...>& action)
    {
        auto& table = eventInfoDic();
        auto it = table.find(eventName);
        if (it == table.end()) return;
        Checked<Args...>(eventName, *it->second).action.Remove(action);
    }

    template <class... Args>
    static void EventTrigger(std::string_view eventName, Args... args)
    {
        // Found once: the hook and the table are the same application's.
        Bus& bus = CurrentBus();
        if (bus.hook) {
            const std::array<EventArgRef, sizeof...(Args)> seen{EventArgRef{typeid(Args), &args}...};
            bus.hook(eventName, seen);
        }
        auto& table = bus.table;
        auto it = table.find(eventName);
        if (it == table.end()) return;
        Checked<Args...>(eventName, *it->second).action.Invoke(std::move(args)...);
    }

    template <class... Args>
    [[nodiscard]] static rt::Connection AddEventListener(EventName<Args...> event, rt::Listener<Args...> action)
    {
        return AddEventListener<Args...>(event.name, std::move(action));
    }
    template <class... Args>
    static void RemoveEventListener(EventName<Args...> event, const rt::Listener<Args...>& action)
    {
        RemoveEventListener<Args...>(event.name, action);
    }
    template <class... Args>
    static void EventTrigger(EventName<Args...> event, std::type_identity_t<Args>... args)
    {
        EventTrigger<Args...>(event.name, std::move(args)...);
    }

private:
    using Table = std::map<std::string, std::shared_ptr<IEventInfo>, std::less<>>;
    // The bus of one application, one of its services.
    struct Bus {
        explicit Bus(rt::Application&) {}
        Table table;
        RaiseHook hook;
    };
    static Bus& CurrentBus();
    static Table& eventInfoDic();
    static RaiseHook& raiseHook();

    template <class... Args>
    static std::shared_ptr<EventInfo<Args...>> NewEntry()
    {
        return Extension::ObjectFromPool<EventInfo<Args...>>();
    }

    template <class... Args>
    static EventInfo<Args...>& Checked(std::string_view eventName, IEventInfo& entry)
    {
        if (typeid(entry) != typeid(EventInfo<Args...>))
            throw EventSignatureError("event \"" + std::string(eventName) + "\" is " + rt::TypeName(typeid(entry)) +
                                      ", used as " + rt::TypeName(typeid(EventInfo<Args...>)));
        return static_cast<EventInfo<Args...>&>(entry);
    }
};

}  // namespace arhunt
