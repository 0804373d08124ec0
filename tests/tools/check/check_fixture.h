// The demo event, generated once per suite, and a fresh copy of it for each check, so that a
// test plants one fault in its copy and checks that.
#pragma once

#include <fstream>
#include <functional>

#include "check/directory_source.h"
#include "check/event_check.h"
#include "tools/content/generated_event.h"

namespace check_tests {

namespace fs = std::filesystem;
using nlohmann::json;

class DemoCopy {
public:
    DemoCopy(const fs::path& demo, const std::string& eventId) : eventId(eventId)
    {
        fs::copy(demo, Root(), fs::copy_options::recursive);
    }
    fs::path Root() const { return dir.path() / "event"; }
    fs::path Answer(const std::string& name) const { return Root() / "events" / eventId / (name + ".json"); }

    void Edit(const std::string& answer, const std::function<void(json&)>& change) const
    {
        json text = json::parse(testing_support::ReadTextFile(Answer(answer)));
        change(text);
        Write(Answer(answer), text.dump());
    }
    static void Write(const fs::path& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The file below files/ that a "{{server}}/files/..." address names.
    fs::path Served(const std::string& url) const { return Root() / "files" / url.substr(std::string("{{server}}/files/").size()); }

    check::Findings Check(const std::optional<std::string>& user = {}) const
    {
        check::DirectorySource source(Root(), eventId, user);
        return check::CheckEvent(source);
    }

private:
    testing_support::TempDir dir;
    std::string eventId;
};

}  // namespace check_tests
