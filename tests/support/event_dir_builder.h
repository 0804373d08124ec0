// Writes an event directory for the local event servers (layout in docs/event-dir.md) into
// a temporary folder, so that a test states only the answers it needs.
#pragma once

#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace testing_support {

class EventDirBuilder {
public:
    // The root to hand to the server (`ServerSettings::events`).
    const std::filesystem::path& Root() const { return dir.path(); }

    // The whole answer file `name` of an event (a query's name in module/records/server_queries.h:
    // "queryEventLogInfo", "arConfig", "queryEventArrangeInfo", "EventConfig"), as it stands.
    EventDirBuilder& Answer(const std::string& eventId, const std::string& name, const nlohmann::json& answer);
    // The same inside the servers' envelope {"code", "message", "result"}.
    EventDirBuilder& Result(const std::string& eventId, const std::string& name, const nlohmann::json& result,
                            int code = 200, const std::string& message = "success");

    EventDirBuilder& PlayLog(const std::string& eventId, int attendedTimes, int countTimes, int countDown);
    EventDirBuilder& Configuration(const std::string& eventId, const nlohmann::json& eventConfig);
    // `images`: the entries of "arEventTriggerImageList".
    EventDirBuilder& TriggerImages(const std::string& eventId, const nlohmann::json& images);
    // `positions`: the array of model positions.
    EventDirBuilder& Arrangement(const std::string& eventId, const nlohmann::json& positions);

    // A JSON merge patch laid over the answer `name` for one user only.
    EventDirBuilder& UserAnswer(const std::string& eventId, const std::string& userId, const std::string& name,
                                const nlohmann::json& patch);
    // The plays the user has made today, over the event's play log.
    EventDirBuilder& PlaysMade(const std::string& eventId, const std::string& userId, int attendedTimes);

    EventDirBuilder& Barrage(const nlohmann::json& answer);
    // The event "7" whole: 0 of 3 plays made, a configuration with every text and picture
    // (tags "first", "adv1", "over", "nochance", "exit"), one trigger image "poster" at
    // "{{server}}/files/poster.png" (CompleteEventPoster()), and an arrangement without models.
    EventDirBuilder& CompleteEvent();

    // A file served below "/files/"; `relative` uses "/" between folders.
    EventDirBuilder& File(const std::string& relative, const std::string& bytes);

private:
    // Writes under another name and renames, so that a running server never reads half a file.
    void Write(const std::filesystem::path& relative, const std::string& bytes) const;

    TempDir dir;
};

}  // namespace testing_support

namespace rt {
class Texture;
}

namespace testing_support {

// The picture as a PNG file's bytes.
std::string PngBytes(const rt::Texture& picture);
// The complete event's trigger picture, rich in features, as PNG.
const std::string& CompleteEventPoster();

}  // namespace testing_support
