#include "tools/server/static_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

namespace arhunt::server {
namespace {

bool IsSafeRelativePath(std::string_view relative)
{
    if (relative.empty()) return false;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view segment = relative.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." ||
            segment.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsInside(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

std::string ContentType(const std::filesystem::path& file)
{
    static const std::map<std::string, std::string> types = {
        {".png", "image/png"},         {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},
        {".json", "application/json"}, {".zip", "application/zip"}, {".glb", "model/gltf-binary"},
        {".wav", "audio/wav"},         {".ogg", "audio/ogg"},       {".txt", "text/plain"},
    };
    auto found = types.find(file.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

// A path from the network, quoted with its control bytes escaped, for the server's output.
std::string Quoted(const std::string& path)
{
    return nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Answer TextAnswer(int status, std::string text)
{
    return Answer{status, "text/plain", std::move(text)};
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path root) : root(std::move(root)) {}

Answer StaticFiles::Serve(const std::string& relative) const
{
    if (!IsSafeRelativePath(relative)) {
        std::cerr << "arhunt-server: refused file path " << Quoted(relative) << '\n';
        return TextAnswer(403, "forbidden path\n");
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(root, error);
    if (error) return TextAnswer(404, "no files folder\n");
    const std::filesystem::path file = std::filesystem::canonical(folder / relative, error);
    if (error || !std::filesystem::is_regular_file(file, error)) return TextAnswer(404, "no such file\n");
    if (!IsInside(folder, file)) {
        std::cerr << "arhunt-server: refused file outside the files folder " << Quoted(relative) << '\n';
        return TextAnswer(403, "forbidden path\n");
    }
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    std::string bytes(error ? 0 : size, '\0');
    if (error || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return TextAnswer(500, "cannot read file\n");
    }
    return Answer{200, ContentType(file), std::move(bytes)};
}

}  // namespace arhunt::server
