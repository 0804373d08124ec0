/*
 * Calls the command line parser of arhunt-sim directly, without starting the program. The Parse
 * helper turns a list of flags into an argv array and passes on either the options or an empty
 * result with an error text. The tests cover permission refusals, the safe area and the session
 * file, each with accepted and rejected input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/temp_dir.h"

#include "desktop/sim_options.h"
#include "runtime/device/permissions.h"

namespace {

std::optional<desktop::SimOptions> Parse(std::vector<std::string> flags, std::string& error)
{
    std::vector<char*> argv = {const_cast<char*>("arhunt-sim")};
    // The loop takes references because argv points into the strings themselves. They belong to
    // the by-value parameter and so stay alive throughout the call.
    for (auto& flag : flags) argv.push_back(flag.data());
    return desktop::ParseSimOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(SimOptions, ScriptedPermissionRefusalsAndTheSafeArea)
{
    std::string error;
    const auto options = Parse({"--refuse-permission", "android.permission.READ_EXTERNAL_STORAGE:2", "--refuse-permission",
                                "android.permission.WRITE_EXTERNAL_STORAGE", "--safe-area", "0,80,720,1100"},
                               error);
    ASSERT_TRUE(options) << error;
    // The number after the colon is how often the permission is refused, and a name without one
    // gets kAlways. The entries keep the order of the flags.
    const std::vector<std::pair<std::string, int>> refused = {
        {"android.permission.READ_EXTERNAL_STORAGE", 2},
        {"android.permission.WRITE_EXTERNAL_STORAGE", rt::ScriptedPermissions::kAlways}};
    EXPECT_EQ(options->refusePermissions, refused);
    ASSERT_TRUE(options->safeArea);
    EXPECT_EQ(*options->safeArea, glm::ivec4(0, 80, 720, 1100));
    EXPECT_FALSE(Parse({}, error)->safeArea);

    // In turn: a count that is no number, a missing name, a negative count, too few numbers, a
    // negative first number, a zero third number, a trailing comma and trailing text. The last two
    // show that the whole value must be used up.
    const std::vector<std::string> bad[] = {
        {"--refuse-permission", "A:x"}, {"--refuse-permission", ":3"},  {"--refuse-permission", "A:-1"},
        {"--safe-area", "1,2,3"},       {"--safe-area", "-1,0,5,5"},    {"--safe-area", "0,0,0,5"},
        {"--safe-area", "0,0,5,5,"},    {"--safe-area", "0,0,5,5junk"},
    };
    for (const auto& flags : bad) {
        SCOPED_TRACE(flags[1]);
        EXPECT_FALSE(Parse(flags, error));
        EXPECT_NE(error.find("bad " + flags[0]), std::string::npos) << error;
    }
}

TEST(SimOptions, TheSessionComesFromAFileWithoutItsLineEnd)
{
    const testing_support::TempDir dir;
    const auto file = dir.path() / "session.txt";
    std::string error;
    // Only the first line counts, and neither "\n" nor "\r\n" may remain in the session. Writing
    // in binary mode keeps the carriage return exactly as given.
    for (const char* text : {"u;d;tok;7\n", "u;d;tok;7\r\nsecond line\n", "u;d;tok;7"}) {
        std::ofstream(file, std::ios::binary) << text;
        const auto options = Parse({"--session-file", file.string()}, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->session, "u;d;tok;7");
    }
    // Opening the file for writing cuts it to zero length, which leaves an existing but empty
    // file.
    std::ofstream(file, std::ios::binary).flush();
    EXPECT_FALSE(Parse({"--session-file", file.string()}, error)) << "an empty file holds no session";
    EXPECT_FALSE(Parse({"--session-file", (dir.path() / "missing").string()}, error));
    EXPECT_NE(error.find("cannot read --session-file"), std::string::npos) << error;
}

}  // namespace
