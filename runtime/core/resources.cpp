/*
 * Finds, loads and caches content files by type and path. The loaders here are registered during
 * static initialisation; LoadType tries the type's suffixes under the root and keeps what it
 * loads. Asynchronous requests queue until CompletePending runs them through the same LoadType, on
 * the calling thread.
 */
#include "runtime/core/resources.h"

#include <fstream>
#include <sstream>

#include "runtime/core/application.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/template.h"

namespace rt {
namespace {

struct LoaderEntry {
    std::vector<std::string> suffixes;
    Resources::Loader load;
};

std::map<std::type_index, LoaderEntry>& Loaders()
{
    // Local to the function, so the map exists by the first registration, whatever the order of
    // static initialisation.
    static std::map<std::type_index, LoaderEntry> loaders;
    return loaders;
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

[[maybe_unused]] const bool textLoader = Resources::RegisterLoader<TextAsset>(
    {".txt", ".json"}, [](const std::filesystem::path& file) { return std::make_shared<TextAsset>(TextAsset{ReadFile(file)}); });

[[maybe_unused]] const bool templateLoader =
    Resources::RegisterLoader<Template>({".template.json"}, [](const std::filesystem::path& file) {
        return std::make_shared<Template>(TemplateNode::FromJson(nlohmann::json::parse(ReadFile(file))));
    });

}  // namespace

Resources::Resources(std::filesystem::path root) : root(std::move(root)) {}

Resources& Resources::Current() { return Application::Current().resources(); }

void Resources::SetRoot(std::filesystem::path folder)
{
    // Cache keys hold no root, so entries from the old folder would otherwise answer for the new
    // one.
    root = std::move(folder);
    loaded.clear();
}

bool Resources::AddLoader(std::type_index type, std::vector<std::string> suffixes, Loader load)
{
    Loaders()[type] = LoaderEntry{std::move(suffixes), std::move(load)};
    return true;
}

std::shared_ptr<void> Resources::LoadType(std::type_index type, std::string_view path)
{
    auto key = std::make_pair(type, std::string(path));
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) return nullptr;
    // The first suffix with a file decides: TextAsset "intro" tries intro.txt, then intro.json. If
    // that file fails to load, later suffixes are not tried.
    for (const auto& suffix : loader->second.suffixes) {
        std::filesystem::path file = root / (std::string(path) + suffix);
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) continue;
        try {
            auto asset = loader->second.load(file);
            // Reached only when the loader did not throw, so a failed load is tried again on the
            // next request.
            loaded[key] = asset;
            return asset;
        } catch (...) {
            LogException("loading resource " + file.string(), std::current_exception());
            return nullptr;
        }
    }
    return nullptr;
}

std::shared_ptr<ResourceRequest> Resources::StartAsync(std::type_index type, std::string_view path)
{
    auto request = std::make_shared<ResourceRequest>();
    request->type = type;
    request->path = std::string(path);
    pending.push_back(request);
    return request;
}

void Resources::CompletePending()
{
    if (pending.empty()) return;
    // Taken out first, so a load started while these complete waits for the next call and does not
    // disturb the loop.
    auto requests = std::move(pending);
    pending.clear();
    for (auto& request : requests) {
        request->asset = LoadType(request->type, request->path);
        request->Complete();
    }
}

}  // namespace rt
