// The demo event as arhunt-content writes it, generated once per test suite into a temporary
// folder that goes away with the suite, and the ways the tests read it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace content_tests {

namespace fs = std::filesystem;

// Runs the generator; the exit status, with its output in `output` when given.
inline int Generate(const fs::path& folder, std::string* output = nullptr)
{
    const fs::path log = folder.parent_path() / (folder.filename().string() + ".log");
    const int status = testing_support::RunProgram({ARHUNT_CONTENT, folder.string()}, log);
    if (output) *output = testing_support::ReadTextFile(log);
    fs::remove(log);
    return status;
}

// Every file below `root`, as paths relative to it, sorted.
inline std::vector<std::string> FilesBelow(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// Every string of an answer that points at the server's files, as the path below files/.
inline void ServerFiles(const nlohmann::json& json, std::vector<std::string>& out)
{
    static const std::string prefix = "{{server}}/files/";
    if (json.is_string() && json.get<std::string>().rfind(prefix, 0) == 0) out.push_back(json.get<std::string>().substr(prefix.size()));
    if (json.is_structured())
        for (const auto& value : json) ServerFiles(value, out);
}

// A test fixture (on `Base`, a fixture of its own or ::testing::Test) whose suite shares one
// generated event.
template <class Base>
class GeneratedEventOn : public Base {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<testing_support::TempDir>();
        std::string output;
        ASSERT_EQ(Generate(Root(), &output), 0) << output;
        for (const auto& entry : fs::directory_iterator(Root() / "events")) eventIds.push_back(entry.path().filename().string());
    }
    static void TearDownTestSuite()
    {
        dir.reset();
        eventIds.clear();
    }

    static fs::path Root() { return dir->path() / "event"; }
    static fs::path EventFolder() { return Root() / "events" / eventIds.at(0); }
    static const std::string& EventId() { return eventIds.at(0); }
    // An answer file of the event ("EventConfig", "arConfig", ...), or of one user's overrides.
    static nlohmann::json Answer(const std::string& name, const std::string& user = "")
    {
        const fs::path folder = user.empty() ? EventFolder() : EventFolder() / "users" / user;
        return nlohmann::json::parse(testing_support::ReadTextFile(folder / (name + ".json")));
    }
    static std::string AnswerText(const std::string& name)
    {
        return testing_support::ReadTextFile(EventFolder() / (name + ".json"));
    }

    static inline std::unique_ptr<testing_support::TempDir> dir;
    static inline std::vector<std::string> eventIds;
};

using GeneratedEvent = GeneratedEventOn<::testing::Test>;

}  // namespace content_tests
