// The play under way and the count of plays: the state of the current play, made anew for each
// play once the objects of the one before are destroyed. A continuation of an earlier play (an
// entry countdown, the time-up display) finds the count changed and does nothing.
#pragma once

#include <cstdint>
#include <memory>

#include "module/play/play_state.h"

namespace arhunt {

class MainSceneLogic;

class PlayRound {
public:
    // `logic` owns this part and outlives it.
    explicit PlayRound(MainSceneLogic& logic) : logic(logic) {}

    PlayState& State() { return *state; }
    const PlayState& State() const { return *state; }
    std::uint64_t Number() const { return number; }

    // Ends the play: stops its model requests, destroys its anchors, markers and models (each
    // model reported "destroyed" to the controller's model events) and begins a new one.
    void Next();
    // Destroys the objects of the play's anchors.
    void RemoveAnchors();

private:
    MainSceneLogic& logic;
    std::unique_ptr<PlayState> state = std::make_unique<PlayState>();
    std::uint64_t number = 0;
};

}  // namespace arhunt
