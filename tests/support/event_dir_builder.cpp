/*
 * Lays out the folder tree that a test's event server reads: answers in
 * events/<event>/<name>.json, patches for one user in a users folder beside them, and served files
 * below files/. Most of the event setters only shape JSON for Result, which adds the envelope and
 * hands over to Answer. Every path ends in Write, which swaps the finished file in by a rename, so
 * a later call for the same file replaces the earlier content. Setters return the builder for
 * chaining.
 */
#include "support/event_dir_builder.h"

#include <stb_image_write.h>

#include "module/records/server_queries.h"
#include "support/test_pictures.h"

#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

namespace queries = arhunt::queries;

// A query's answer file is named after it.
std::string Name(const arhunt::ServerQuery& query) { return std::string(query.name); }

// Ids become folder names; a test that passes anything else has a bug.
const std::string& Plain(const std::string& id)
{
    // An empty id needs its own test, since find_first_not_of finds nothing wrong in it. Ids such
    // as "a/b" or ".." fail on "/" and ".", so an id cannot lead out of its folder.
    const bool plain = !id.empty() && id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                           "0123456789_-") == std::string::npos;
    if (!plain) throw std::invalid_argument("not a plain name: \"" + id + "\"");
    // This is the caller's own string, not a copy, so the reference is good only as long as that
    // string lives.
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
    // With nlohmann::json, a braced list whose items are all pairs starting with a string becomes
    // an object, here with three keys.
    return Answer(eventId, name, {{"code", code}, {"message", message}, {"result", result}});
}

EventDirBuilder& EventDirBuilder::PlayLog(const std::string& eventId, int attendedTimes, int countTimes, int countDown)
{
    return Result(eventId, Name(queries::kPlayLog),
                  {{"attendedTimes", attendedTimes}, {"countTimes", countTimes}, {"countDown", countDown}});
}

EventDirBuilder& EventDirBuilder::Configuration(const std::string& eventId, const nlohmann::json& eventConfig)
{
    return Result(eventId, Name(queries::kConfiguration), eventConfig);
}

EventDirBuilder& EventDirBuilder::TriggerImages(const std::string& eventId, const nlohmann::json& images)
{
    return Result(eventId, Name(queries::kTriggerImages), {{"arEventTriggerImageList", images}});
}

EventDirBuilder& EventDirBuilder::Arrangement(const std::string& eventId, const nlohmann::json& positions)
{
    // The array itself is the result, unlike the trigger images, which sit under a key of their
    // own.
    return Result(eventId, Name(queries::kArrangement), positions);
}

EventDirBuilder& EventDirBuilder::UserAnswer(const std::string& eventId, const std::string& userId,
                                             const std::string& name, const nlohmann::json& patch)
{
    // The patch is written without an envelope, so it has to name "result" itself when it changes
    // something inside it, as PlaysMade does.
    Write(EventFolder(eventId) / "users" / Plain(userId) / (Plain(name) + ".json"), patch.dump(2));
    return *this;
}

EventDirBuilder& EventDirBuilder::PlaysMade(const std::string& eventId, const std::string& userId, int attendedTimes)
{
    // A merge patch leaves keys it does not name alone: over a play log of 0, 3, 30, a patch with
    // 2 gives 2, 3, 30.
    return UserAnswer(eventId, userId, Name(queries::kPlayLog), {{"result", {{"attendedTimes", attendedTimes}}}});
}

EventDirBuilder& EventDirBuilder::Barrage(const nlohmann::json& answer)
{
    // This answer belongs to no event, so it lies at the root of the folder, and it is written
    // without the envelope.
    Write(Name(queries::kBarrage) + ".json", answer.dump(2));
    return *this;
}

EventDirBuilder& EventDirBuilder::File(const std::string& relative, const std::string& bytes)
{
    // Normalising first makes the test on the first part enough: "a/../b.png" becomes "b.png" and
    // passes, while "a/../../b.png" becomes "../b.png" and is refused.
    const std::filesystem::path path = std::filesystem::path(relative).lexically_normal();
    // Emptiness is tested first because an empty path has no first part to dereference.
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
    // The suffix follows the whole name, as in "arConfig.json.partial". The file stays in the
    // target's folder, and so on the same file system, which the rename needs.
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        // The block closes the stream before the file is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Without the flush, bytes could still sit in the stream's buffer, and a full disk would
        // go unnoticed until after this check.
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    std::filesystem::rename(partial, file);
}

EventDirBuilder& EventDirBuilder::CompleteEvent()
{
    using nlohmann::json;
    // The placeholder goes into the files as it stands, since the builder knows no server address.
    const std::string files = "{{server}}/files/";
    // Lists are spelled json::array because nlohmann::json otherwise picks object or array from
    // the shape of the braces.
    PlayLog("7", 0, 3, 30)
        .Configuration("7", {{"id", 7},
                             {"redpackEventId", 7},
                             {"countTreasure", 3},
                             {"leftButtonUrl", "https://guide.test/g?a=1&b=2"},
                             {"rightButtonUrl", "https://charts.test/c"},
                             {"arViewWindow",
                              {{"tag", "first"},
                               {"firstTipImageUrl", files + "panels/first.png"},
                               {"topTitle", "尋寶活動"},
                               {"tipDescription", "剩餘{}秒"},
                               {"tipDescriptionLast", "最後{}秒"},
                               {"leftButtonText", "攻略"},
                               {"rightButtonText", "排行"},
                               {"timeUpText", "時間到"}}},
                             {"scanTip", {{"tag", "scan"}, {"content", "請掃描海報"}, {"color", "255,255,255,255"}}},
                             {"leaveTimesTip", {{"tag", "times"}, {"content", "今日剩餘{}次"}}},
                             {"leaveTreasureTip", {{"tag", "left"}, {"content", "還有{}個"}}},
                             {"guideTip", json::array({{{"tag", "g"}, {"content", "轉一轉"}, {"color", "255,255,255,255"}}})},
                             {"advertList", json::array({{{"tag", "adv1"},
                                                          {"imageUrl", files + "panels/adv.png"},
                                                          {"advUrl", "https://ad.test/?q=1&r=2"},
                                                          {"content", "廣告"}}})},
                             {"timeOverTip", json::array({{{"tag", "over"}, {"imageUrl", files + "panels/over.png"}}})},
                             {"noChanceTip",
                              {{"tag", "nochance"},
                               {"imageUrl", files + "panels/nochance.png"},
                               {"titleText", "沒有機會了"},
                               {"content", "明天再來"},
                               {"confirmText", "知道了"}}},
                             {"exitTip",
                              {{"tag", "exit"},
                               {"imageUrl", files + "panels/exit.png"},
                               {"titleText", "確定離開？"},
                               {"content", "遊戲還沒結束"},
                               {"confirmText", "unused"},
                               {"cancelText", "unused"}}}})
        .TriggerImages("7", json::array({{{"arEventId", 7}, {"imageName", "poster"}, {"triggerUrl", files + "poster.png"}}}))
        .Arrangement("7", json::array())
        .File("poster.png", CompleteEventPoster());
    // These names have to match the panel URLs in the configuration above. All five files hold the
    // same 64 by 48 picture.
    for (const char* name : {"first", "adv", "over", "nochance", "exit"})
        File(std::string("panels/") + name + ".png", PngBytes(FeatureRichPicture(1, 64, 48)));
    return *this;
}

std::string PngBytes(const rt::Texture& picture)
{
    std::string png;
    // The lambda captures nothing, so it converts to the plain function pointer the C library
    // takes; the string reaches it through the context pointer. Appending works for any number of
    // blocks.
    const auto sink = [](void* out, void* bytes, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
    };
    // Four channels of one byte make a row width * 4 bytes long, 256 for a picture 64 wide.
    stbi_write_png_to_func(sink, &png, picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4);
    return png;
}

const std::string& CompleteEventPoster()
{
    // Encoded on the first call and kept until the program ends, so the reference stays valid and
    // later calls return the same bytes.
    static const std::string png = PngBytes(FeatureRichPicture(7));
    return png;
}

}  // namespace testing_support
