#include "tools/server/static_files.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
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

Answer TextAnswer(int status, std::string text)
{
    return Answer{status, "text/plain", std::move(text)};
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path root) : root(std::move(root)) {}

Answer StaticFiles::Serve(const std::string& relative) const
{
    if (!IsSafeRelativePath(relative)) {
        std::cerr << "arhunt-server: refused file path \"" << relative << "\"\n";
        return TextAnswer(403, "forbidden path\n");
    }
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(root, error);
    if (error) return TextAnswer(404, "no files folder\n");
    const std::filesystem::path file = std::filesystem::canonical(folder / relative, error);
    if (error || !std::filesystem::is_regular_file(file, error)) return TextAnswer(404, "no such file\n");
    if (!IsInside(folder, file)) {
        std::cerr << "arhunt-server: refused file outside the files folder \"" << relative << "\"\n";
        return TextAnswer(403, "forbidden path\n");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return TextAnswer(500, "cannot read file\n");
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Answer{200, ContentType(file), std::move(bytes)};
}

}  // namespace arhunt::server
