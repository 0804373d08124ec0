// Scenario files of arhunt-sim (--script FILE): what a user and the host do, as steps run in
// order in virtual time (docs/scenario.md).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace desktop {

struct ScenarioStep {
    enum class Kind { Wait, Message, Tap, TapUI, TapObject, Raise, Command, Screenshot, Until, ShowPicture, Room, Capture };
    Kind kind = Kind::Wait;
    float seconds = 0.0f;        // Wait; Until: the time-out
    std::string object, method;  // Message
    // Message: the argument; TapUI: the element's path; TapObject: the object's name; Raise: the event
    // name; Command: the game command's class name; Screenshot: the picture's name; ShowPicture: the
    // picture file; Capture: the screenshot service's file-name prefix
    std::string text;
    glm::vec2 point{0.0f};       // Tap; ShowPicture: distance and width in metres
    nlohmann::json args = nlohmann::json::array();  // Raise; Until: the trace line's keys and values
    int line = 0;                // the step's place in the file, from 1, for messages
};

// Reads {"steps": [step, ...]}; on malformed data returns nothing and fills `error` with the
// step at fault.
std::optional<std::vector<ScenarioStep>> ReadScenario(const std::filesystem::path& file, std::string& error);

}  // namespace desktop
