// The command line of arhunt-sim.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "runtime/audio/audio_output.h"

namespace desktop {

struct SimOptions {
    std::filesystem::path content;  // the content folder; found from the executable if not given
    std::int64_t frames = 600;
    float dt = 1.0f / 60.0f;
    std::filesystem::path trace;  // empty: no trace
    // Deployment settings replaced by key ("trackingHost"), in the order given.
    std::vector<std::pair<std::string, std::string>> deploy;
    std::filesystem::path data;   // the persistent data folder; empty: the user's data folder
    std::filesystem::path script;  // a scenario to run instead of a number of frames; empty: none
    rt::AudioBackend audio = rt::AudioBackend::Silent;
    bool noHost = false;           // run without the Java host classes (no VM): host calls fail
    bool noAr = false;             // run without the AR backend: AR is unsupported
    bool realtime = false;         // pace frames to the wall clock
    bool verbose = false;          // the module's log on standard error, in place of a progress line
    std::optional<std::string> session;  // the session string the host sends before the first frame
    bool framesGiven = false;      // --frames was on the command line
    // Drawing (docs/render.md): a window that shows every frame, or headless frames drawn
    // every frame; screenshots are drawn when taken either way.
    bool window = false;
    bool draw = false;
    std::filesystem::path out = ".";  // where screenshots are written
    // Run-time permissions refused: the name and how many requests (rt::ScriptedPermissions::kAlways: every one).
    std::vector<std::pair<std::string, int>> refusePermissions;
    std::optional<glm::ivec4> safeArea;  // x, y, width, height in pixels; none: the whole screen
};

// Parses argv; on a bad command line returns nothing and fills `error` (usage included).
std::optional<SimOptions> ParseSimOptions(int argc, char** argv, std::string& error);

// $XDG_DATA_HOME/arhunt, or ~/.local/share/arhunt.
std::filesystem::path DefaultDataFolder();

// The nearest folder named content/ holding the main scene, from `start` upwards.
std::optional<std::filesystem::path> FindContentFolder(std::filesystem::path start);

}  // namespace desktop
