// Commands whose only step is to raise the game event of the same stem. Callers make one and
// call Excute at once.
#pragma once

#include "module/frame/game_events.h"

namespace arhunt {

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Excute() = 0;
};

template <class E>
class RaiseCommand : public ICommand {
public:
    void Excute() override { E::Trigger(); }
};

class GameStartCommand : public RaiseCommand<GameStartEvent> {};
class GameCloseCommand : public RaiseCommand<GameCloseEvent> {};
class TimesStartCommand : public RaiseCommand<TimesStartEvent> {};
class TimesUpCommand : public RaiseCommand<TimesUpEvent> {};
class EnterDoorCommand : public RaiseCommand<EnterDoorEvent> {};
class OutDoorCommand : public RaiseCommand<OutDoorEvent> {};

}  // namespace arhunt
