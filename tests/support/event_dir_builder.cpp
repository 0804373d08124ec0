#include "support/event_dir_builder.h"

#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

// Ids become folder names; a test that passes anything else has a bug.
const std::string& Plain(const std::string& id)
{
    const bool plain = !id.empty() && id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                           "0123456789_-") == std::string::npos;
    if (!plain) throw std::invalid_argument("not a plain name: \"" + id + "\"");
    return id;
}

std::filesystem::path EventFolder(const std::string& eventId)
{
    return std::filesystem::path("events") / Plain(eventId);
}

}  // namespace

EventDirBuilder& EventDirBuilder::Answer(const std::string& eventId, const std::string& name,
                                         const nlohmann::json& answer)
{
    Write(EventFolder(eventId) / (Plain(name) + ".json"), answer.dump(2));
    return *this;
}

EventDirBuilder& EventDirBuilder::Result(const std::string& eventId, const std::string& name,
                                         const nlohmann::json& result, int code, const std::string& message)
{
    return Answer(eventId, name, {{"code", code}, {"message", message}, {"result", result}});
}

EventDirBuilder& EventDirBuilder::PlayLog(const std::string& eventId, int attendedTimes, int countTimes, int countDown)
{
    return Result(eventId, "queryEventLogInfo",
                  {{"attendedTimes", attendedTimes}, {"countTimes", countTimes}, {"countDown", countDown}});
}

EventDirBuilder& EventDirBuilder::Configuration(const std::string& eventId, const nlohmann::json& eventConfig)
{
    return Result(eventId, "EventConfig", eventConfig);
}

EventDirBuilder& EventDirBuilder::TriggerImages(const std::string& eventId, const nlohmann::json& images)
{
    return Result(eventId, "arConfig", {{"arEventTriggerImageList", images}});
}

EventDirBuilder& EventDirBuilder::Arrangement(const std::string& eventId, const nlohmann::json& positions)
{
    return Result(eventId, "queryEventArrangeInfo", positions);
}

EventDirBuilder& EventDirBuilder::UserAnswer(const std::string& eventId, const std::string& userId,
                                             const std::string& name, const nlohmann::json& patch)
{
    Write(EventFolder(eventId) / "users" / Plain(userId) / (Plain(name) + ".json"), patch.dump(2));
    return *this;
}

EventDirBuilder& EventDirBuilder::PlaysMade(const std::string& eventId, const std::string& userId, int attendedTimes)
{
    return UserAnswer(eventId, userId, "queryEventLogInfo", {{"result", {{"attendedTimes", attendedTimes}}}});
}

EventDirBuilder& EventDirBuilder::Barrage(const nlohmann::json& answer)
{
    Write("barrage.json", answer.dump(2));
    return *this;
}

EventDirBuilder& EventDirBuilder::File(const std::string& relative, const std::string& bytes)
{
    const std::filesystem::path path = std::filesystem::path(relative).lexically_normal();
    if (relative.empty() || path.is_absolute() || *path.begin() == "..") {
        throw std::invalid_argument("a served file must lie below the files folder: \"" + relative + "\"");
    }
    Write("files" / path, bytes);
    return *this;
}

void EventDirBuilder::Write(const std::filesystem::path& relative, const std::string& bytes) const
{
    const std::filesystem::path file = dir.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::filesystem::rename(partial, file);
}

}  // namespace testing_support
