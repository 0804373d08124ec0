/*
 * Writes the whole event into a staging folder and swaps it in for the target at the end.
 * EventWriter knows the directory layout, and its methods create the parent folders a file needs.
 * Posters and bundles are written before the answers, because the answers quote their addresses
 * and the bundles' digests. Panels and pages are tied to the configuration only by shared names,
 * so their place in the sequence is free. Any exception on the way removes the staging folder and
 * passes on to the caller.
 */
#include "content/demo_event.h"

#include <string>
#include <system_error>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "content/answers.h"
#include "content/configuration.h"
#include "content/content_error.h"
#include "content/demo_models.h"
#include "content/panel_pictures.h"
#include "content/posters.h"
#include "module/records/server_queries.h"
#include "pack/file_bytes.h"
#include "pack/file_digest.h"

namespace content {
namespace {

namespace fs = std::filesystem;
namespace queries = arhunt::queries;

class EventWriter {
public:
    // Touches nothing on disk; folders appear with the first file that needs them.
    explicit EventWriter(fs::path root) : root(std::move(root)) {}

    void Text(const fs::path& relative, const std::string& text) const
    {
        Bytes(relative, pack::Bytes(text.begin(), text.end()));
    }
    // ordered_json keeps the members in the order they were added, so equal records give equal
    // text.
    void Json(const fs::path& relative, const nlohmann::ordered_json& json) const { Text(relative, json.dump(2) + "\n"); }
    // The answer file of a query is named after it.
    void Answer(const arhunt::ServerQuery& query, const nlohmann::ordered_json& json) const
    {
        Json(EventFolder() / (std::string(query.name) + ".json"), json);
    }
    // The patch holds only the members that differ from the shared answer, nested as they are
    // there.
    void UserAnswer(const std::string& user, const arhunt::ServerQuery& query, const nlohmann::ordered_json& patch) const
    {
        Json(EventFolder() / "users" / user / (std::string(query.name) + ".json"), patch);
    }
    // A picture below files/, encoded by its extension (".jpg" or ".png").
    void Picture(const std::string& relative, const cv::Mat& picture) const
    {
        // The extension keeps its dot, as imencode expects, and selects the format.
        const std::string extension = fs::path(relative).extension().string();
        std::vector<int> parameters;
        // PNG is lossless and goes with the encoder's defaults; only JPEG needs a quality.
        if (extension == ".jpg") parameters = {cv::IMWRITE_JPEG_QUALITY, 92};
        std::vector<std::uint8_t> encoded;
        if (!cv::imencode(extension, picture, encoded, parameters))
            throw ContentError("cannot encode " + relative);
        Bytes(fs::path("files") / relative, encoded);
    }
    // For code that writes its file itself, such as WriteModelBundle: makes the parent folders and
    // returns the full path, but does not create the file.
    fs::path File(const std::string& relative) const
    {
        const fs::path file = root / "files" / relative;
        fs::create_directories(file.parent_path());
        return file;
    }

private:
    fs::path EventFolder() const { return fs::path("events") / std::to_string(kDemoEventId); }
    void Bytes(const fs::path& relative, const pack::Bytes& bytes) const
    {
        fs::create_directories((root / relative).parent_path());
        pack::WriteFileBytes(root / relative, bytes);
    }

    fs::path root;
};

// The image name is both the file name and the name in the answers, so two themes with one name
// would overwrite each other's poster.
std::vector<PosterFile> WritePosters(const EventWriter& out, const PictureText& text)
{
    std::vector<PosterFile> posters;
    for (const PosterTheme& theme : PosterThemes()) {
        PosterFile poster{theme.imageName, "posters/" + theme.imageName + ".jpg"};
        out.Picture(poster.relative, DrawPoster(theme, text));
        posters.push_back(poster);
    }
    return posters;
}

void WritePanels(const EventWriter& out, const PictureText& text)
{
    out.Picture(PanelFile(kFirstTipTag), DrawFirstTip(text, kFirstTipCaption));
    for (const AdvertSpec& advert : DemoAdverts())
        out.Picture(PanelFile(advert.tag), DrawAdvert(text, advert.headline, advert.subline, advert.left, advert.right, advert.seed));
    // Must stay in the order of kResultTags, since the loop pairs the two by index.
    const ResultKind results[] = {ResultKind::TryAgain, ResultKind::Award, ResultKind::DayOver};
    for (int i = 0; i < 3; ++i) out.Picture(PanelFile(kResultTags[i]), DrawResult(results[i]));
    out.Picture(PanelFile(kExitTag), DrawExitPicture());
    out.Picture(PanelFile(kNoChanceTag), DrawNoChancePicture());
}

// The returned entries point into `models`, so that vector must outlive them and must not grow
// meanwhile.
std::vector<BundleFile> WriteBundles(const EventWriter& out, const std::vector<DemoModel>& models)
{
    std::vector<BundleFile> bundles;
    for (const DemoModel& model : models) {
        BundleFile bundle{&model, "models/" + model.spec.name, {}};
        const fs::path file = out.File(bundle.relative);
        WriteModelBundle(model, file);
        // Read back from disk so that the digest covers exactly the bytes that will be served.
        const pack::Bytes bytes = pack::ReadFileBytes(file);
        bundle.md5 = pack::Md5Hex({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        // This Md5Hex reports failure with an empty string, which would otherwise end up in the
        // arrangement as the bundle's version.
        if (bundle.md5.empty()) throw ContentError("cannot compute an MD5 digest");
        bundles.push_back(bundle);
    }
    return bundles;
}

void WritePages(const EventWriter& out)
{
    // The 60 seconds, 3 treasures and 3 plays are spelled out in the text and have to follow the
    // constants in the header.
    out.Text("files/pages/rules.txt",
             "聖誕 AR 尋寶趣 活動說明\n"
             "1. 將鏡頭對準任一張活動海報，開始尋寶。\n"
             "2. 轉動手機環顧四周，點一下出現的寶物即可收下。\n"
             "3. 每一輪 60 秒，找到 3 個寶物就過關。\n"
             "4. 每人每天有 3 次機會。\n");
    out.Text("files/pages/prizes.txt", "我的獎品\n目前還沒有領取的獎品，快去尋寶吧！\n");
    int page = 1;
    for (const AdvertSpec& advert : DemoAdverts())
        out.Text("files/pages/advert_" + std::to_string(page++) + ".txt", advert.caption + "\n" + advert.subline + "\n");
}

void WriteAnswers(const EventWriter& out, const std::vector<PosterFile>& posters, const std::vector<BundleFile>& bundles)
{
    // The three counts are of one type, so the compiler would not notice a swap: plays, then
    // seconds, then treasures.
    out.Answer(queries::kPlayLog, AnswerJson(PlayLog(kDemoEventId, kPlaysPerDay, kSecondsPerPlay, kTreasuresToFind, posters)));
    out.Answer(queries::kTriggerImages, AnswerJson(TriggerImages(kDemoEventId, posters)));
    out.Answer(queries::kArrangement, AnswerJson(Arrangement(kDemoEventId, bundles)));
    arhunt::ARConfigData configuration;
    configuration.code = arhunt::kResponseSuccess;
    configuration.message = "success";
    configuration.result = DemoConfiguration(kDemoEventId, kTreasuresToFind);
    out.Answer(queries::kConfiguration, AnswerJson(configuration));
    out.UserAnswer(kDemoUser, queries::kPlayLog, {{"result", {{"attendedTimes", 1}}}});
    // Attended plays equal the day's plays, 3 of 3, so none is left for this user.
    out.UserAnswer(kNoChanceUser, queries::kPlayLog, {{"result", {{"attendedTimes", kPlaysPerDay}}}});
    // This file lies at the top of the event directory, not in the event's folder. Its "data" is a
    // string whose content is itself JSON text, so the inner quotes come out escaped.
    out.Json(std::string(queries::kBarrage.name) + ".json", {{"code", 200}, {"success", true}, {"data", R"(["找到兩個了！","後面還有一個","聖誕快樂"])"}});
}

// Only an absent folder, an empty one or one this generator made may be replaced.
void CheckReplaceable(const fs::path& folder)
{
    if (!fs::exists(folder)) return;
    // Tested before is_empty, which also accepts a plain file and is true for one of zero bytes.
    if (!fs::is_directory(folder)) throw ContentError(folder.string() + " is not a folder");
    if (fs::is_empty(folder) || fs::exists(folder / kMarkerFile)) return;
    throw ContentError(folder.string() + " holds files that arhunt-content did not make; give an empty or new folder");
}

}  // namespace

void WriteDemoEvent(const fs::path& folder, const FontFace& font)
{
    // The check and the font come before the staging folder is touched, so a throw from either
    // leaves the disk as it was.
    CheckReplaceable(folder);
    const PictureText text(font);
    fs::path staging = folder;
    // += extends the name where /= would make a subfolder: "out/demo" gives "out/demo.partial", a
    // sibling that a rename can normally move without copying.
    staging += ".partial";
    // Clears what an interrupted run may have left, so that no old file slips into the new event.
    fs::remove_all(staging);
    try {
        const EventWriter out(staging);
        // The marker lets CheckReplaceable recognise the finished folder on the next run.
        out.Text(kMarkerFile, "made by arhunt-content\n");
        const std::vector<DemoModel> models = DemoModels();
        const std::vector<PosterFile> posters = WritePosters(out, text);
        WritePanels(out, text);
        WritePages(out);
        // WriteBundles runs as an argument, hence before the body of WriteAnswers, and `models`
        // lives until the block ends.
        WriteAnswers(out, posters, WriteBundles(out, models));
    } catch (...) {
        // The overload with an error code does not throw for a failed removal, so the caller still
        // gets the first error.
        std::error_code ignored;
        fs::remove_all(staging, ignored);
        throw;
    }

    // Reached only with a whole event in staging. The old folder goes first because a rename
    // cannot replace a folder that has contents.
    fs::remove_all(folder);
    std::error_code error;
    fs::rename(staging, folder, error);
    if (error) throw ContentError("cannot move " + staging.string() + " to " + folder.string() + ": " + error.message());
}

}  // namespace content
