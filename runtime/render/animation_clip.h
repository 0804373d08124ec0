// An animation clip as the animator plays it: its name, its length in seconds, whether it
// loops, and the events that call a method by name when playback passes their time.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rt {

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;

    void AddEvent(AnimationEvent event);

    // {"name", "length", "loop", "events": [{"time", "function", "parameter"}]}; throws
    // std::runtime_error naming the bad key.
    static AnimationClip FromJson(const nlohmann::json& data);
    nlohmann::json ToJson() const;
};

}  // namespace rt
