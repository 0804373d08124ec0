#include "check/directory_source.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace check {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kServerFiles = "{{server}}/files/";

// The whole file, or none when it cannot be read or is longer than a body may be.
std::optional<std::string> ReadFile(const fs::path& file, std::string& error)
{
    std::error_code code;
    if (!fs::is_regular_file(file, code)) {
        error = "no such file";
        return std::nullopt;
    }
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

// The server's own rule for static paths: no empty, "." or ".." segment, no backslash or NUL.
bool PlainRelativePath(std::string_view path)
{
    if (path.empty() || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

const char* AnswerName(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::PlayLog: return "queryEventLogInfo";
    case AnswerKind::TriggerImages: return "arConfig";
    case AnswerKind::Configuration: return "EventConfig";
    case AnswerKind::Arrangement: return "queryEventArrangeInfo";
    }
    return "";
}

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
    if (!text) return fetched;
    fetched.reached = true;
    fetched.status = 200;
    fetched.body = std::move(*text);
    // The configuration file has no per-user form; the server lays the others' patches over them.
    const fs::path patchFile = root / "events" / eventId / "users" / user.value_or("") / (std::string(AnswerName(kind)) + ".json");
    std::error_code code;
    if (!user || kind == AnswerKind::Configuration || !fs::is_regular_file(patchFile, code)) return fetched;
    std::string ignored;
    const std::optional<std::string> patch = ReadFile(patchFile, ignored);
    const auto base = nlohmann::json::parse(fetched.body, nullptr, false);
    const auto overlay = nlohmann::json::parse(patch.value_or(""), nullptr, false);
    if (base.is_discarded() || overlay.is_discarded()) {
        // What the server does then: it cannot answer.
        fetched.status = 500;
        fetched.error = "the answer or the user's override " + patchFile.string() + " is not JSON";
        return fetched;
    }
    auto merged = base;
    merged.merge_patch(overlay);
    fetched.body = merged.dump();
    return fetched;
}

std::optional<fs::path> DirectorySource::ServedFile(const std::string& url) const
{
    if (url.rfind(kServerFiles, 0) != 0) return std::nullopt;
    const std::string relative = url.substr(kServerFiles.size());
    if (!PlainRelativePath(relative)) return std::nullopt;
    std::error_code code;
    const fs::path files = fs::weakly_canonical(root / "files", code);
    const fs::path file = fs::weakly_canonical(files / relative, code);
    if (code) return std::nullopt;
    const auto [end, inside] = std::mismatch(files.begin(), files.end(), file.begin(), file.end());
    if (end != files.end()) return std::nullopt;
    return file;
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
