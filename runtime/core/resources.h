// Built-in resources: files under the content folder, loaded by path (without extension) and
// type, synchronously or asynchronously, and kept for the run. Each resource type registers a
// loader with the file suffixes it reads; asking for a path as a type it is not yields none.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "runtime/core/async_operation.h"

namespace rt {

// Plain text (".txt", ".json" files).
struct TextAsset {
    std::string text;
};

// An asynchronous load; completes on the main loop in a later frame.
class ResourceRequest : public AsyncOperation {
public:
    template <class T>
    std::shared_ptr<T> Asset() const
    {
        return std::static_pointer_cast<T>(asset);
    }

private:
    friend class Resources;
    std::shared_ptr<void> asset;
    std::type_index type = typeid(void);
    std::string path;
};

class Resources {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file)>;

    explicit Resources(std::filesystem::path root = {});
    static Resources& Current();

    void SetRoot(std::filesystem::path folder);
    const std::filesystem::path& Root() const { return root; }

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path)
    {
        return std::static_pointer_cast<T>(Current().LoadType(typeid(T), path));
    }
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path)
    {
        return Current().StartAsync(typeid(T), path);
    }

    // Registers how a type is read from files ending in one of `suffixes` (".template.json").
    template <class T>
    static bool RegisterLoader(std::vector<std::string> suffixes,
                               std::function<std::shared_ptr<T>(const std::filesystem::path&)> load)
    {
        return AddLoader(typeid(T), std::move(suffixes),
                         [load = std::move(load)](const std::filesystem::path& file) -> std::shared_ptr<void> {
                             return load(file);
                         });
    }

    // Completes the asynchronous loads started before this frame (the main loop calls it).
    void CompletePending();

private:
    std::shared_ptr<void> LoadType(std::type_index type, std::string_view path);
    std::shared_ptr<ResourceRequest> StartAsync(std::type_index type, std::string_view path);
    static bool AddLoader(std::type_index type, std::vector<std::string> suffixes, Loader load);

    std::filesystem::path root;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded;
    std::vector<std::shared_ptr<ResourceRequest>> pending;
};

}  // namespace rt
