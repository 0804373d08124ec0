// Static game events: each event class has its own listener list, kept by the running
// application, so that a module started anew starts with none. Leaving the module always goes
// through GameCloseEvent.
#pragma once

#include "runtime/core/application.h"
#include "runtime/core/delegate.h"

namespace arhunt {

template <class T>
class Event {
public:
    using Action = rt::Listener<>;

    // Main loop only, while an application runs.
    static void Register(Action onEvent) { mOnEvent(rt::Application::Current()).Add(std::move(onEvent)); }
    // The same as a connection: the listener ends with it, with no UnRegister to pair.
    [[nodiscard]] static rt::Connection Connect(Action onEvent)
    {
        return mOnEvent(rt::Application::Current()).Connect(std::move(onEvent));
    }
    // Removes the most recent registration of the same callback; no change if there is none.
    static void UnRegister(const Action& onEvent)
    {
        if (rt::Application* app = rt::Application::TryCurrent()) mOnEvent(*app).Remove(onEvent);
    }
    // Calls the listeners as registered when the trigger began.
    static void Trigger()
    {
        if (rt::Application* app = rt::Application::TryCurrent()) mOnEvent(*app).Invoke();
    }

private:
    struct Listeners {
        explicit Listeners(rt::Application&) {}
        rt::Delegate<> list;
    };
    static rt::Delegate<>& mOnEvent(rt::Application& app) { return app.Service<Listeners>().list; }
};

class GameStartEvent : public Event<GameStartEvent> {};
class GameCloseEvent : public Event<GameCloseEvent> {};
class TimesStartEvent : public Event<TimesStartEvent> {};
class TimesUpEvent : public Event<TimesUpEvent> {};
class EnterDoorEvent : public Event<EnterDoorEvent> {};
class OutDoorEvent : public Event<OutDoorEvent> {};

}  // namespace arhunt
