/*
 * Checks the pictures that arhunt-sim saves for the screenshot steps of a script.
 * RunWithScreenshots runs one fixed script with optional extra flags and collects the screenshot
 * lines of the trace, and ExpectTitleShots then opens the files those lines name. The same
 * expectations serve a run without a window and one with a window. A last test covers names that
 * must be refused before a picture is written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/assets/texture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using testing_support::RunProgram;
using Json = nlohmann::ordered_json;

std::vector<Json> ScreenshotLines(const std::filesystem::path& trace)
{
    std::vector<Json> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        if (auto json = Json::parse(line); json["kind"] == "screenshot") lines.push_back(json);
    return lines;
}

// Distinct colours in a picture, up to `enough`.
int Colours(const rt::Texture& picture, int enough)
{
    std::vector<std::uint32_t> seen;
    for (std::size_t i = 0; i < picture.pixels.size() && static_cast<int>(seen.size()) < enough; i += 4) {
        // Each pixel takes four values, of which the first three are packed into one number and
        // the fourth is ignored. For example 255, 128, 0 becomes 0xFF8000.
        const std::uint32_t rgb = picture.pixels[i] << 16 | picture.pixels[i + 1] << 8 | picture.pixels[i + 2];
        if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
    }
    return static_cast<int>(seen.size());
}

struct ScreenshotRun {
    int status;
    std::vector<Json> shots;
    std::string output;
};

ScreenshotRun RunWithScreenshots(const testing_support::TempDir& dir, std::vector<std::string> extra)
{
    // The second name contains a dot on purpose: its file has to be title.later.png, not
    // title.png.
    std::ofstream(dir.path() / "scenario.json") << R"({"steps": [{"wait": 0.25}, {"screenshot": "title"},
        {"wait": 0.1}, {"screenshot": "title.later"}]})";
    std::vector<std::string> command{ARHUNT_SIM_BIN, "--no-host", "--data", (dir.path() / "data").string(), "--script",
                                     (dir.path() / "scenario.json").string(), "--trace", (dir.path() / "trace.jsonl").string(),
                                     "--out", (dir.path() / "shots").string()};
    command.insert(command.end(), extra.begin(), extra.end());
    ScreenshotRun run;
    run.status = RunProgram(command, dir.path() / "out.txt");
    run.output = testing_support::ReadTextFile(dir.path() / "out.txt");
    run.shots = ScreenshotLines(dir.path() / "trace.jsonl");
    return run;
}

// The ASSERT checks leave only this function when they fail, and they need it to return void. They
// come first because the code below indexes both shots.
void ExpectTitleShots(const testing_support::TempDir& dir, const ScreenshotRun& run)
{
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.shots.size(), 2u);
    EXPECT_EQ(run.shots[0]["name"], "title");
    // A wait of 0.25 seconds at 60 frames a second ends at frame 15.
    EXPECT_EQ(run.shots[0]["frame"], 15);
    EXPECT_EQ(run.shots[1]["name"], "title.later");
    for (const auto& shot : run.shots) {
        EXPECT_EQ(shot["width"], 720);
        EXPECT_EQ(shot["height"], 1280);
        const std::filesystem::path file = shot["file"].get<std::string>();
        // The extension is appended to the name as text, since replacing an extension would lose
        // the part after the dot in title.later.
        EXPECT_EQ(file, dir.path() / "shots" / (shot["name"].get<std::string>() + ".png"));
        const auto picture = rt::Texture::Load(file);
        EXPECT_EQ(picture->width, 720);
        EXPECT_EQ(picture->height, 1280);
        // Colours stops at 20, so this asks for 11 to 20. A blank or single-coloured picture would
        // give 1.
        EXPECT_GT(Colours(*picture, 20), 10) << "the title window's texts and frame are drawn";
    }
}

TEST(Screenshot, AScenarioStepWritesThePictureAndATraceLine)
{
    testing_support::TempDir dir;
    ExpectTitleShots(dir, RunWithScreenshots(dir, {}));
}

TEST(Screenshot, TheWindowShowsTheSameFrames)
{
    // SDL's offscreen video driver: a real window surface without a display server.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing_support::TempDir dir;
    // The child process inherits the driver setting, which is removed again before the checks so
    // that later tests do not see it. Both shots are expected although --frames is 1 and the first
    // comes at frame 15, so the script has to run to its end regardless.
    const ScreenshotRun run = RunWithScreenshots(dir, {"--window", "--frames", "1"});
    ::unsetenv("SDL_VIDEODRIVER");
    ExpectTitleShots(dir, run);
}

// Names with a folder part, a leading dot or no characters make the program end with status 2 and
// a message about the screenshot name.
TEST(Screenshot, ANameThatIsNotAPlainFileNameIsRefused)
{
    testing_support::TempDir dir;
    for (const char* name : {"../escape", "sub/dir", ".hidden", ""}) {
        SCOPED_TRACE(name);
        // The nested braces build {"steps": [{"screenshot": name}]}, an array holding one object.
        std::ofstream(dir.path() / "bad.json") << Json{{"steps", {{{"screenshot", name}}}}}.dump();
        EXPECT_EQ(RunProgram({ARHUNT_SIM_BIN, "--no-host", "--data", (dir.path() / "data").string(), "--script",
                              (dir.path() / "bad.json").string(), "--out", dir.path().string()},
                             dir.path() / "out.txt"),
                  2);
        EXPECT_NE(testing_support::ReadTextFile(dir.path() / "out.txt").find("screenshot name"), std::string::npos);
    }
    // The output folder is the temporary folder itself, so "../escape" would have put its picture
    // right beside it.
    EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.png"));
}

}  // namespace
