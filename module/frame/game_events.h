// Static game events: each event class has its own process-wide listener list. Leaving the
// module always goes through GameCloseEvent.
#pragma once

#include "runtime/core/delegate.h"

namespace arhunt {

template <class T>
class Event {
public:
    using Action = rt::Listener<>;

    static void Register(Action onEvent) { mOnEvent.Add(std::move(onEvent)); }
    // Removes the most recent registration of the same callback; no change if there is none.
    static void UnRegister(const Action& onEvent) { mOnEvent.Remove(onEvent); }
    // Calls the listeners as registered when the trigger began.
    static void Trigger() { mOnEvent.Invoke(); }

private:
    static inline rt::Delegate<> mOnEvent;
};

class GameStartEvent : public Event<GameStartEvent> {};
class GameCloseEvent : public Event<GameCloseEvent> {};
class TimesStartEvent : public Event<TimesStartEvent> {};
class TimesUpEvent : public Event<TimesUpEvent> {};
class EnterDoorEvent : public Event<EnterDoorEvent> {};
class OutDoorEvent : public Event<OutDoorEvent> {};

}  // namespace arhunt
