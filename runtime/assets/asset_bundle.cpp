#include "runtime/assets/asset_bundle.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "runtime/assets/gltf_template.h"
#include "runtime/assets/zip_reader.h"
#include "runtime/core/application.h"
#include "runtime/core/exceptions.h"
#include "runtime/core/platform_log.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"

namespace rt {
namespace {

// Loads waiting for the main loop of one application. The application's frame system owns
// them, so they go away with it.
struct PendingLoads {
    struct Job {
        std::int64_t frame;
        std::function<void()> run;
    };
    std::vector<Job> jobs;

    void RunDue()
    {
        // Only loads started before this frame; a load started now waits for the next one.
        const std::int64_t now = Time::frameCount();
        std::vector<Job> due;
        auto firstLater = std::stable_partition(jobs.begin(), jobs.end(), [now](const Job& j) { return j.frame < now; });
        std::move(jobs.begin(), firstLater, std::back_inserter(due));
        jobs.erase(jobs.begin(), firstLater);
        for (auto& job : due) {
            try {
                job.run();
            } catch (...) {
                LogException("asset bundle load", std::current_exception());
            }
        }
    }
};

struct PumpRegistration {
    std::weak_ptr<PendingLoads> pending;
    Application* application = nullptr;
};

void QueueOnMainLoop(std::function<void()> run)
{
    static PumpRegistration registration;
    Application& application = Application::Current();
    auto pending = registration.pending.lock();
    if (!pending || registration.application != &application) {
        pending = std::make_shared<PendingLoads>();
        application.AddSystem(FramePhase::Web, [pending] { pending->RunDue(); });
        registration = {pending, &application};
    }
    pending->jobs.push_back({Time::frameCount(), std::move(run)});
}

std::vector<std::weak_ptr<AssetBundle>>& LoadedBundles()
{
    static std::vector<std::weak_ptr<AssetBundle>> bundles;
    return bundles;
}

void Log(const std::string& bundle, const std::string& text) { PlatformLog::Write("asset bundle " + bundle + ": " + text); }

}  // namespace

AssetBundle::AssetBundle(std::string name, std::unique_ptr<ZipReader> archive, BundleManifest manifest)
    : bundleName(std::move(name)), archive(std::move(archive)), contents(std::move(manifest))
{
}

AssetBundle::~AssetBundle()
{
    std::erase_if(LoadedBundles(), [](const std::weak_ptr<AssetBundle>& b) { return b.expired(); });
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    try {
        auto bytes = Files::ReadAllBytes(file);
        if (!bytes) throw std::runtime_error("cannot read " + file.string());
        auto archive = std::make_unique<ZipReader>(std::move(*bytes));
        if (!archive->Contains(BundleManifest::kEntryName)) throw std::runtime_error("no manifest.json: not a bundle");
        const auto manifestBytes = archive->Read(BundleManifest::kEntryName);
        const auto manifestJson = nlohmann::json::parse(manifestBytes.begin(), manifestBytes.end(), nullptr, false);
        if (manifestJson.is_discarded()) throw std::runtime_error("manifest.json is not JSON");
        BundleManifest manifest = BundleManifest::FromJson(manifestJson);
        for (const auto& asset : manifest.assets)
            if (!archive->Contains(asset.file)) throw std::runtime_error("the manifest names " + asset.file + ", which is missing");
        std::shared_ptr<AssetBundle> bundle(new AssetBundle(name, std::move(archive), std::move(manifest)));
        LoadedBundles().push_back(bundle);
        return bundle;
    } catch (const std::exception& e) {
        Log(name, std::string("cannot load: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& file)
{
    auto request = std::make_shared<AssetBundleCreateRequest>();
    QueueOnMainLoop([request, file] {
        request->bundle = LoadFromFile(file);
        request->Complete();
    });
    return request;
}

bool AssetBundle::Contains(std::string_view assetName) const
{
    return std::any_of(contents.assets.begin(), contents.assets.end(), [&](const auto& a) { return a.name == assetName; });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::StartAssetLoad(AssetKind kind, std::string_view assetName)
{
    auto request = std::make_shared<AssetBundleRequest>();
    request->kind = kind;
    QueueOnMainLoop([request, self = shared_from_this(), kind, assetName = std::string(assetName)] {
        request->loaded = self->LoadKind(kind, assetName);
        request->Complete();
    });
    return request;
}

std::shared_ptr<void> AssetBundle::LoadKind(AssetKind kind, std::string_view assetName)
{
    const std::string kindName(AssetKindName(kind));
    if (!archive) {
        Log(bundleName, "unloaded; cannot load " + kindName + " " + std::string(assetName));
        return nullptr;
    }
    const auto key = std::make_pair(kind, std::string(assetName));
    if (auto it = decoded.find(key); it != decoded.end()) return it->second;
    const BundleManifest::Asset* asset = contents.Find(assetName, kind);
    if (!asset) {
        Log(bundleName, "no " + kindName + " named " + std::string(assetName));
        return nullptr;
    }
    try {
        auto loaded = Decode(*asset);
        decoded[key] = loaded;
        return loaded;
    } catch (const std::exception& e) {
        Log(bundleName, "cannot load " + kindName + " " + asset->name + ": " + e.what());
        return nullptr;
    }
}

std::shared_ptr<void> AssetBundle::Decode(const BundleManifest::Asset& asset)
{
    const auto bytes = archive->Read(asset.file);
    switch (asset.kind) {
    case AssetKind::AudioClip: return AudioClip::Decode(bytes, asset.name);
    case AssetKind::Texture: return Texture::Decode(bytes, asset.name);
    case AssetKind::Template: break;
    }
    auto loaded = ReadGltfTemplate(bytes, asset.name);
    AttachClips(loaded->root);
    return loaded;
}

void AssetBundle::AttachClips(TemplateNode& node)
{
    for (auto& spec : node.components) {
        if (spec.type != "AudioSource") continue;
        const std::string clip = spec.properties.value("clip", std::string());
        if (!clip.empty()) spec.data = std::static_pointer_cast<const AudioClip>(LoadAsset<AudioClip>(clip));
    }
    for (auto& child : node.children) AttachClips(child);
}

void AssetBundle::Unload()
{
    archive.reset();
    decoded.clear();
}

void AssetBundle::UnloadAllAssetBundles()
{
    for (const auto& weak : LoadedBundles())
        if (auto bundle = weak.lock()) bundle->Unload();
}

std::size_t AssetBundle::LoadedCount()
{
    return static_cast<std::size_t>(std::count_if(LoadedBundles().begin(), LoadedBundles().end(), [](const auto& weak) {
        auto bundle = weak.lock();
        return bundle && !bundle->isUnloaded();
    }));
}

bool BundleStorage::ready()
{
    std::error_code error;
    return !PersistentData::Folder().empty() && std::filesystem::is_directory(PersistentData::Folder(), error);
}

}  // namespace rt
