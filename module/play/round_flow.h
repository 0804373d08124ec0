// The round flow: a play's steps from the entry countdown to the result (the search's start,
// pause and stop, the two ways a round ends, the result window and its confirm action) and the
// end of a play, which drops the play's state whole. It owns the play under way (PlayRound); a
// continuation of an earlier play (an entry countdown, the time-up display) does nothing.
#pragma once

#include <cstdint>

#include "module/play/play_round.h"

namespace arhunt {

class MainSceneLogic;

class RoundFlow {
public:
    // `logic` owns this part and outlives it.
    explicit RoundFlow(MainSceneLogic& logic) : logic(logic), round(logic) {}

    PlayState& Play() { return round.State(); }
    const PlayState& Play() const { return round.State(); }

    // Raises "SetCountDown" with the value and the pause flag, then stores it.
    void SetCurrentSecond(int value);
    // Stores the finds and shows the count left.
    void SetFindedObjNum(int value);
    void ShowFindCount();
    void StopCountDown();
    void Pause();
    void Resume(int sec);
    void EnterDoor();
    void TimesUp();
    void OutDoor();
    void ShowOver();
    void RemoveAnchors() { round.RemoveAnchors(); }
    // Stops the background music, destroys the play's objects and begins a new play.
    void EndPlay();

private:
    void Start(std::uint64_t number);
    void ShowTimeUp(std::uint64_t number);

    MainSceneLogic& logic;
    PlayRound round;
};

}  // namespace arhunt
