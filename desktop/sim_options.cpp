/*
 * Turns the command line into a SimOptions and finds the folders a run reads and writes.
 * ParseSimOptions walks argv once from left to right, hands numbers, areas and session files to
 * the small readers above it, and stops at the first bad argument with a reason followed by the
 * usage text. DefaultDataFolder and FindContentFolder take no part in the parse: an option that
 * was not given keeps its empty path, and the caller has to ask them for a folder.
 */
#include "desktop/sim_options.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "runtime/device/permissions.h"

namespace desktop {
namespace {

// Appended to the reason of every failed parse. The defaults quoted here repeat the initial values
// in SimOptions, so change both together.
const char* const kUsage =
    "usage: arhunt-sim [--content DIR] [--data DIR] [--deploy KEY=VALUE]... [--frames N] [--dt SECONDS]\n"
    "                  [--trace FILE] [--script FILE] [--audio openal|silent]\n"
    "                  [--session-file FILE|-] [--no-host] [--no-ar] [--realtime]\n"
    "                  [--window] [--draw] [--out DIR] [--verbose]\n"
    "                  [--refuse-permission NAME[:N]]... [--safe-area X,Y,W,H]\n"
    "  --content DIR   content folder (default: the repository's content/, found from the executable)\n"
    "  --data DIR      persistent data folder: preferences and cache (default: $XDG_DATA_HOME/arhunt)\n"
    "  --deploy KEY=VALUE  replace one deployment setting of content/deploy.json (repeatable)\n"
    "  --frames N      frames to run in virtual time (default 600)\n"
    "  --dt SECONDS    virtual time per frame (default 1/60)\n"
    "  --trace FILE    write the trace as JSON lines\n"
    "  --script FILE   run the scenario FILE (docs/scenario.md) instead of --frames\n"
    "  --audio openal|silent  play sounds on the OpenAL device, or keep them silent (default)\n"
    "  --session-file FILE  the host sends CallAppFun with the session string read from FILE (- : standard\n"
    "                  input) before the first frame; its first line, without the line end\n"
    "  --session TEXT  the same with the string itself (every user of the machine sees a command line:\n"
    "                  keep tokens out of it)\n"
    "  --no-host       run without the Java host classes: every host call fails, messages go straight in\n"
    "  --no-ar         run without the AR backend: AR is unsupported and the tracker gets no images\n"
    "  --realtime      each frame waits until the wall clock reaches its virtual time (a window always runs in real time)\n"
    "  --window        show the frames in a window, in real time, until it is closed (or --frames N)\n"
    "  --draw          draw every frame headless (screenshots are drawn either way)\n"
    "  --out DIR       folder for the screenshots of the scenario (default: the current folder)\n"
    "  --verbose       print the module's log on standard error (default: a progress line; the trace has the log either way)\n"
    "  --refuse-permission NAME[:N]  refuse the first N requests of a run-time permission (no N: every one)\n"
    "  --safe-area X,Y,W,H  the screen's safe area in pixels, origin bottom left (default: the whole screen)\n";

// Succeeds only if the number takes up the whole text: "12x" stops at the x and fails, and so does
// an empty text. A failed call may still have written `out` (12 in that example), so callers must
// not use it then.
template <class T>
bool ParseNumber(const char* text, T& out)
{
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}

// "X,Y,W,H": four whole numbers, the position at least 0, the size above 0.
std::optional<glm::ivec4> ParseArea(const std::string& text)
{
    glm::ivec4 area;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The last field runs to the end of the text, so a fifth value stays attached to it and
        // makes ParseNumber fail. In "0,40,800,600" the commas are found at 1, 4 and 8, and the
        // last field is 9 to 12.
        const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !ParseNumber(text.substr(start, comma - start).c_str(), area[i])) return std::nullopt;
        start = comma + 1;
    }
    if (area.x < 0 || area.y < 0 || area.z <= 0 || area.w <= 0) return std::nullopt;
    return area;
}

// The first line of the file (or of standard input for "-"), without its line end.
std::optional<std::string> ReadSessionFile(const std::string& name)
{
    // Declared outside the branch because `in` may refer to it until the end of the function.
    std::ifstream file;
    if (name != "-") {
        file.open(name, std::ios::binary);
        if (!file) return std::nullopt;
    }
    std::istream& in = name == "-" ? std::cin : file;
    std::string line;
    // An empty input gives none, but one that starts with a line feed gives an empty session
    // string, because getline succeeds there.
    if (!std::getline(in, line) && line.empty()) return std::nullopt;
    // getline removes only the line feed; with CRLF line ends the carriage return would otherwise
    // become part of the session string.
    if (line.ends_with('\r')) line.pop_back();
    return line;
}

}  // namespace

std::optional<SimOptions> ParseSimOptions(int argc, char** argv, std::string& error)
{
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Looked up before it is known whether the flag takes a value, so it may be the next flag;
        // it is used only after the switches are ruled out.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto fail = [&](const std::string& why) {
            error = why + "\n" + kUsage;
            return std::nullopt;
        };
        // Help takes the failure path with an empty reason, so the caller gets no options and
        // `error` holds a line feed and the usage.
        if (flag == "--help" || flag == "-h") return fail("");
        // Picks the field of a switch, or null for any other flag. This has to come before the
        // check for a value, or a switch at the end of the line would be refused.
        if (bool* option = flag == "--no-host"  ? &options.noHost
                         : flag == "--no-ar"    ? &options.noAr
                         : flag == "--realtime" ? &options.realtime
                         : flag == "--window"   ? &options.window
                         : flag == "--draw"     ? &options.draw
                         : flag == "--verbose"  ? &options.verbose
                                                : nullptr) {
            *option = true;
            continue;
        }
        if (!value) return fail("missing value after " + flag);
        // Steps over the value, so that the next turn of the loop starts at a flag.
        ++i;
        if (flag == "--content") {
            options.content = value;
        } else if (flag == "--data") {
            options.data = value;
        } else if (flag == "--deploy") {
            const std::string pair = value;
            // Split at the first "=", so the value may hold more of them: "a=b=c" sets a to "b=c".
            // "a=" is accepted and gives an empty value; whether the key exists is not checked
            // here.
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos || equals == 0) return fail("bad --deploy " + pair + " (want KEY=VALUE)");
            options.deploy.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (flag == "--trace") {
            options.trace = value;
        } else if (flag == "--script") {
            options.script = value;
        } else if (flag == "--audio") {
            if (!rt::ParseAudioBackend(value, options.audio)) return fail("bad --audio " + std::string(value));
        } else if (flag == "--out") {
            options.out = value;
        } else if (flag == "--session") {
            options.session = value;
        } else if (flag == "--session-file") {
            // Fills the same field as --session, so the later of the two on the command line wins.
            // With "-" this consumes a line of standard input during the parse.
            std::optional<std::string> session = ReadSessionFile(value);
            if (!session) return fail("cannot read --session-file " + std::string(value));
            options.session = std::move(*session);
        } else if (flag == "--refuse-permission") {
            const std::string text = value;
            // "CAMERA:2" gives the name CAMERA and 2 requests. Without a colon the count stays
            // kAlways, and substr with npos below takes the whole text as the name. "CAMERA:"
            // fails, since an empty count is not a number.
            const std::size_t colon = text.rfind(':');
            int requests = rt::ScriptedPermissions::kAlways;
            if (colon != std::string::npos && (!ParseNumber(text.c_str() + colon + 1, requests) || requests < 0))
                return fail("bad --refuse-permission " + text + " (want NAME or NAME:N)");
            const std::string name = text.substr(0, colon);
            if (name.empty()) return fail("bad --refuse-permission " + text + " (want NAME or NAME:N)");
            options.refusePermissions.emplace_back(name, requests);
        } else if (flag == "--safe-area") {
            const auto area = ParseArea(value);
            if (!area) return fail("bad --safe-area " + std::string(value) + " (want X,Y,W,H)");
            options.safeArea = area;
        } else if (flag == "--frames") {
            if (!ParseNumber(value, options.frames) || options.frames < 0) return fail("bad --frames " + std::string(value));
            // Lets the caller tell an explicit "--frames 600" from the default of 600.
            options.framesGiven = true;
        } else if (flag == "--dt") {
            // Written as a negated comparison so that "nan", which from_chars accepts, is refused
            // too: `dt <= 0` would be false for it.
            if (!ParseNumber(value, options.dt) || !(options.dt > 0.0f)) return fail("bad --dt " + std::string(value));
        } else {
            return fail("unknown option " + flag);
        }
    }
    return options;
}

std::filesystem::path DefaultDataFolder()
{
    // A variable that is set but empty counts as unset, here and for HOME below; with neither, the
    // folder is relative to the current one.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "arhunt";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/arhunt";
}

std::optional<std::filesystem::path> FindContentFolder(std::filesystem::path start)
{
    std::error_code ignored;
    // From /r/build/arhunt-sim this tries /r/build/arhunt-sim/content, /r/build/content, then
    // /r/content. The start may therefore be the executable itself. Errors go to `ignored` instead
    // of being thrown; if the path cannot be resolved it is empty and the loop does not run.
    for (auto dir = std::filesystem::weakly_canonical(start, ignored); !dir.empty(); dir = dir.parent_path()) {
        // Asks for the scene file, not just the folder, so an unrelated content/ on the way up is
        // passed over.
        if (std::filesystem::is_regular_file(dir / "content/Scenes/Main.scene.json", ignored)) return dir / "content";
        // The root is its own parent and never becomes empty, so without this the loop would not
        // end.
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

}  // namespace desktop
