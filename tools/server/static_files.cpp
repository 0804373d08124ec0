/*
 * Turns the outcome of FindServedFile into an HTTP answer, reading a found file whole into memory.
 * Both kinds of refusal give the client the same text; only the line on stderr tells them apart.
 */
#include "tools/server/static_files.h"

#include "tools/server/served_path.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <map>
#include <system_error>
#include <utility>

namespace arhunt::server {
namespace {

// The extension must match exactly: ".PNG" is not in the table and gets the general binary type,
// as does a file without an extension.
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

// In the initialiser `std::move(root)` names the parameter, which hides the member of the same
// name.
StaticFiles::StaticFiles(std::filesystem::path root) : root(std::move(root)) {}

Answer StaticFiles::Serve(const std::string& relative) const
{
    using Outcome = ServedFile::Outcome;
    const ServedFile served = FindServedFile(root, relative);
    switch (served.outcome) {
    case Outcome::RefusedPath:
        std::cerr << "arhunt-server: refused file path " << Quoted(relative) << '\n';
        return TextAnswer(403, "forbidden path\n");
    case Outcome::RefusedOutside:
        std::cerr << "arhunt-server: refused file outside the files folder " << Quoted(relative) << '\n';
        return TextAnswer(403, "forbidden path\n");
    case Outcome::NoFolder: return TextAnswer(404, "no files folder\n");
    case Outcome::Missing: return TextAnswer(404, "no such file\n");
    case Outcome::Found: break;
    }
    const std::filesystem::path& file = served.file;
    std::error_code error;
    // The file may vanish or change between the lookup and this point, so the size is asked for
    // without throwing and a failure becomes a 500.
    const auto size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    // On an error file_size returns the largest possible value, which must not reach the
    // allocation.
    std::string bytes(error ? 0 : size, '\0');
    // A read that comes up short sets the stream's fail state, so a file that shrank gives a 500
    // instead of a body padded with zeros. One that grew is cut at the measured size, and an empty
    // file is a normal 200.
    if (error || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return TextAnswer(500, "cannot read file\n");
    }
    return Answer{200, ContentType(file), std::move(bytes)};
}

}  // namespace arhunt::server
