/*
 * Plays the part of the server for an event directory on disk, turning file reads into the
 * reached, status and body values a live request would give. Answer reads an answer's JSON file
 * and, where the chosen user has an override, merges it in. File maps an address to a path below
 * files/ through ServedFile, which relies on the server's own path rules. AnswerPlace and
 * FilePlace name the same files for findings without reading them.
 */
#include "check/directory_source.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/server/served_path.h"

namespace check {

namespace fs = std::filesystem;

namespace {

// Matched literally: the addresses are read from the directory with the placeholder still in them.
constexpr std::string_view kServerFiles = "{{server}}/files/";

// The whole file, or none when it cannot be read or is longer than a body may be.
std::optional<std::string> ReadFile(const fs::path& file, std::string& error)
{
    std::error_code code;
    // The error_code form returns false for a missing path instead of throwing, and a folder is
    // refused here too.
    if (!fs::is_regular_file(file, code)) {
        error = "no such file";
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never loaded. The shift turns the limit of
    // 64 << 20 bytes back into the 64 of the message.
    if (fs::file_size(file, code) > kMaxBodyBytes) {
        error = "larger than " + std::to_string(kMaxBodyBytes >> 20) + " MB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return bytes.str();
}

}  // namespace

const arhunt::ServerQuery& QueryOf(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::PlayLog: return arhunt::queries::kPlayLog;
    case AnswerKind::TriggerImages: return arhunt::queries::kTriggerImages;
    case AnswerKind::Configuration: return arhunt::queries::kConfiguration;
    case AnswerKind::Arrangement: break;
    }
    // The arrangement is handled after the switch, so each path through the function returns a
    // query.
    return arhunt::queries::kArrangement;
}

std::string_view AnswerName(AnswerKind kind) { return QueryOf(kind).name; }

DirectorySource::DirectorySource(fs::path root, std::string eventId, std::optional<std::string> user)
    : root(std::move(root)), eventId(std::move(eventId)), user(std::move(user))
{
}

fs::path DirectorySource::AnswerFile(AnswerKind kind) const
{
    return root / "events" / eventId / (std::string(AnswerName(kind)) + ".json");
}

std::string DirectorySource::AnswerPlace(AnswerKind kind) const { return AnswerFile(kind).string(); }

Fetched DirectorySource::Answer(AnswerKind kind)
{
    Fetched fetched;
    std::optional<std::string> text = ReadFile(AnswerFile(kind), fetched.error);
    // `reached` is still false here, and ReadFile has already put the reason into `error`.
    if (!text) return fetched;
    fetched.reached = true;
    fetched.status = 200;
    fetched.body = std::move(*text);
    // The configuration file has no per-user form; the server lays the others' patches over them.
    const fs::path patchFile = root / "events" / eventId / "users" / user.value_or("") / (std::string(AnswerName(kind)) + ".json");
    std::error_code code;
    if (!user || kind == AnswerKind::Configuration || !fs::is_regular_file(patchFile, code)) return fetched;
    // The reason is not needed: an override that cannot be read becomes an empty text, which is
    // not JSON, and so ends in the 500 below.
    std::string ignored;
    const std::optional<std::string> patch = ReadFile(patchFile, ignored);
    // With exceptions turned off, bad input gives a discarded value, which is tested next.
    const auto base = nlohmann::json::parse(fetched.body, nullptr, false);
    const auto overlay = nlohmann::json::parse(patch.value_or(""), nullptr, false);
    if (base.is_discarded() || overlay.is_discarded()) {
        // What the server does then: it cannot answer.
        fetched.status = 500;
        fetched.error = "the answer or the user's override " + patchFile.string() + " is not JSON";
        return fetched;
    }
    auto merged = base;
    // A JSON merge patch: objects merge key by key, null removes a key, and arrays are replaced
    // whole. {"result":{"countTimes":5}} over {"result":{"countTimes":3,"countDown":60}} gives
    // countTimes 5 and keeps countDown 60.
    merged.merge_patch(overlay);
    fetched.body = merged.dump();
    return fetched;
}

std::optional<fs::path> DirectorySource::ServedFile(const std::string& url) const
{
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (url.rfind(kServerFiles, 0) != 0) return std::nullopt;
    const auto served = arhunt::server::FindServedFile(root / "files", std::string_view(url).substr(kServerFiles.size()));
    using Outcome = arhunt::server::ServedFile::Outcome;
    if (served.outcome == Outcome::RefusedPath || served.outcome == Outcome::RefusedOutside) return std::nullopt;
    // A missing file is read as missing: the server answers 404 for it, not 403.
    return served.outcome == Outcome::Found ? served.file : root / "files" / url.substr(kServerFiles.size());
}

std::string DirectorySource::FilePlace(const std::string& url) const
{
    const auto file = ServedFile(url);
    return file ? file->string() : url;
}

Fetched DirectorySource::File(const std::string& url)
{
    Fetched fetched;
    const auto file = ServedFile(url);
    if (!file) {
        // ServedFile gives none for two reasons, and the prefix tells them apart. An address
        // elsewhere is skipped, which the bundle check reports as a warning; a refused path is not
        // skipped and counts as unreachable, an error.
        fetched.skipped = url.rfind(kServerFiles, 0) != 0;
        fetched.error = fetched.skipped ? "not an address of the event directory's server (\"{{server}}/files/...\")"
                                        : "a path the server refuses (403)";
        return fetched;
    }
    std::optional<std::string> bytes = ReadFile(*file, fetched.error);
    if (!bytes) return fetched;
    fetched.reached = true;
    fetched.status = 200;
    fetched.body = std::move(*bytes);
    return fetched;
}

}  // namespace check
