/*
 * Opens zip archives that carry a JSON manifest and decodes the audio clips, textures and
 * templates in them on demand. Each load has two halves. Free functions read and decode from the
 * archive alone, so they can run on the worker. The Adopt functions then take the result on the
 * main loop, where they log problems, fill the bundle's cache and link clips to templates.
 * Blocking and asynchronous calls share both halves. A null archive pointer marks a bundle as
 * unloaded, and the halves meet only through plain result structs.
 */
#include "runtime/assets/asset_bundle.h"

#include <algorithm>
#include <functional>
#include <mutex>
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

// A loaded bundle's archive, shared with the decodes running on the worker; libzip reads one
// entry at a time.
struct BundleArchive {
    // Held for one entry at a time, so a blocking load may wait for a worker's current read but
    // not for its whole decode.
    std::mutex reading;
    ZipReader zip;

    std::vector<std::uint8_t> Read(const std::string& entry)
    {
        std::lock_guard guard(reading);
        return zip.Read(entry);
    }
};

// A bundle file read and checked off the main loop; `problem` says why it is not a bundle.
struct OpenedBundle {
    std::string name;
    std::shared_ptr<BundleArchive> archive;
    BundleManifest manifest;
    std::string problem;
};

// One asset decoded off the main loop, with the clips its audio sources name (null when that
// clip could not be had) and what went wrong, logged on the main loop.
struct DecodedAsset {
    // Holds an AudioClip, Texture or Template according to the kind that was asked for, so casts
    // back must use that same kind. Null when the decode failed.
    std::shared_ptr<void> asset;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    std::vector<std::string> problems;
};

namespace {

// Weak pointers, so that the list does not keep a bundle alive. It has no lock, which is why
// bundles are registered in the main-loop half of a load and not on the worker.
std::vector<std::weak_ptr<AssetBundle>>& LoadedBundles()
{
    static std::vector<std::weak_ptr<AssetBundle>> bundles;
    return bundles;
}

void Log(const std::string& bundle, const std::string& text) { PlatformLog::Write("asset bundle " + bundle + ": " + text); }

// Any thread: touches only the file and what it makes.
OpenedBundle OpenBundle(const std::filesystem::path& file)
{
    OpenedBundle opened;
    opened.name = file.filename().string();
    try {
        auto bytes = Files::ReadAllBytes(file);
        if (!bytes) throw std::runtime_error("cannot read " + file.string());
        // The mutex makes BundleArchive immovable, so it is built in place. Until this function
        // returns nobody else has the archive, so the Contains calls need no lock.
        auto archive = std::shared_ptr<BundleArchive>(new BundleArchive{{}, ZipReader(std::move(*bytes))});
        if (!archive->zip.Contains(BundleManifest::kEntryName)) throw std::runtime_error("no manifest.json: not a bundle");
        const auto manifestBytes = archive->Read(BundleManifest::kEntryName);
        // The last argument turns parse exceptions off; bad JSON comes back as a discarded value,
        // tested next.
        const auto manifestJson = nlohmann::json::parse(manifestBytes.begin(), manifestBytes.end(), nullptr, false);
        if (manifestJson.is_discarded()) throw std::runtime_error("manifest.json is not JSON");
        opened.manifest = BundleManifest::FromJson(manifestJson);
        // Checked for the whole manifest now, so one missing file rejects the bundle here rather
        // than failing a later load.
        for (const auto& asset : opened.manifest.assets)
            if (!archive->zip.Contains(asset.file)) throw std::runtime_error("the manifest names " + asset.file + ", which is missing");
        // Set last, after every check that can throw: a non-null archive therefore means a usable
        // bundle, and that is what Adopt tests.
        opened.archive = std::move(archive);
    } catch (const std::exception& e) {
        opened.problem = std::string("cannot load: ") + e.what();
    }
    return opened;
}

std::string Describe(const BundleManifest::Asset& asset) { return std::string(AssetKindName(asset.kind)) + " " + asset.name; }

// Failure gives null and a line in `problems` instead of an exception, so a template still loads
// when one of its clips cannot.
std::shared_ptr<AudioClip> DecodeClip(BundleArchive& archive, const BundleManifest& manifest, const std::string& name,
                                      std::vector<std::string>& problems)
{
    const BundleManifest::Asset* asset = manifest.Find(name, AssetKind::AudioClip);
    if (!asset) {
        problems.push_back("no " + std::string(AssetKindName(AssetKind::AudioClip)) + " named " + name);
        return nullptr;
    }
    try {
        return AudioClip::Decode(archive.Read(asset->file), asset->name);
    } catch (const std::exception& e) {
        problems.push_back("cannot load " + Describe(*asset) + ": " + e.what());
        return nullptr;
    }
}

void CollectClips(BundleArchive& archive, const BundleManifest& manifest, const TemplateNode& node, DecodedAsset& decoded)
{
    for (const auto& spec : node.components) {
        if (spec.type != "AudioSource") continue;
        const std::string clip = spec.properties.value("clip", std::string());
        // A clip named by several sources is decoded once. A failed one is stored as null too, so
        // its problem is reported once per template.
        if (!clip.empty() && !decoded.clips.contains(clip)) decoded.clips[clip] = DecodeClip(archive, manifest, clip, decoded.problems);
    }
    for (const auto& child : node.children) CollectClips(archive, manifest, child, decoded);
}

// Any thread: reads and decodes from the archive alone.
DecodedAsset DecodeAsset(BundleArchive& archive, const BundleManifest& manifest, const BundleManifest::Asset& asset)
{
    DecodedAsset decoded;
    try {
        const auto bytes = archive.Read(asset.file);
        switch (asset.kind) {
        case AssetKind::AudioClip: decoded.asset = AudioClip::Decode(bytes, asset.name); break;
        case AssetKind::Texture: decoded.asset = Texture::Decode(bytes, asset.name); break;
        case AssetKind::Template: {
            auto loaded = ReadGltfTemplate(bytes, asset.name);
            CollectClips(archive, manifest, loaded->root, decoded);
            // Assigned after the clips are collected: an exception on the way leaves the asset
            // null, and the load fails as a whole.
            decoded.asset = std::move(loaded);
            break;
        }
        }
    } catch (const std::exception& e) {
        decoded.problems.push_back("cannot load " + Describe(asset) + ": " + e.what());
    }
    return decoded;
}

// Sources with an empty clip name have no entry in `clips`, so their data is left as it was.
void AttachClips(TemplateNode& node, const std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& clips)
{
    for (auto& spec : node.components) {
        if (spec.type != "AudioSource") continue;
        const auto clip = clips.find(spec.properties.value("clip", std::string()));
        if (clip != clips.end()) spec.data = std::static_pointer_cast<const AudioClip>(clip->second);
    }
    for (auto& child : node.children) AttachClips(child, clips);
}

}  // namespace

AssetBundle::AssetBundle(std::string name, std::shared_ptr<BundleArchive> archive, BundleManifest manifest)
    : bundleName(std::move(name)), archive(std::move(archive)), contents(std::move(manifest))
{
}

AssetBundle::~AssetBundle()
{
    Unload();
    // The strong count is already zero in the destructor, so this bundle's own entry counts as
    // expired and goes too.
    std::erase_if(LoadedBundles(), [](const std::weak_ptr<AssetBundle>& b) { return b.expired(); });
}

std::shared_ptr<AssetBundle> AssetBundle::Adopt(OpenedBundle opened)
{
    if (!opened.archive) {
        Log(opened.name, opened.problem);
        return nullptr;
    }
    std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(opened.name), std::move(opened.archive), std::move(opened.manifest)));
    LoadedBundles().push_back(bundle);
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& file)
{
    return Adopt(OpenBundle(file));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::filesystem::path& file)
{
    auto request = std::make_shared<AssetBundleCreateRequest>();
    Application::Current().worker().Run([file] { return OpenBundle(file); },
                                        [request](OpenedBundle opened) {
                                            request->bundle = Adopt(std::move(opened));
                                            // Runs on failure as well, with a null bundle, and
                                            // after the bundle is set, so a completed request
                                            // already has its result.
                                            request->Complete();
                                        });
    return request;
}

// Matches the name in any kind, and still answers after Unload, which keeps the manifest.
bool AssetBundle::Contains(std::string_view assetName) const
{
    return std::any_of(contents.assets.begin(), contents.assets.end(), [&](const auto& a) { return a.name == assetName; });
}

std::shared_ptr<AssetBundleRequest> AssetBundle::StartAssetLoad(AssetKind kind, std::string_view assetName)
{
    auto request = std::make_shared<AssetBundleRequest>();
    request->kind = kind;
    auto source = ArchiveToDecode(kind, assetName);
    // The worker gets copies, so it never reads the bundle's own members while the main loop may
    // change them.
    BundleManifest manifest = source ? contents : BundleManifest{};
    BundleManifest::Asset asset = source ? *contents.Find(assetName, kind) : BundleManifest::Asset{};
    Application::Current().worker().Run(
        [source = std::move(source), manifest = std::move(manifest), asset = std::move(asset)] {
            // With nothing to decode the empty result still makes the trip, so the request
            // completes the same way and Adopt returns the cached asset or logs the reason.
            return source ? DecodeAsset(*source, manifest, asset) : DecodedAsset{};
        },
        [request, self = shared_from_this(), kind, assetName = std::string(assetName)](DecodedAsset decodedAsset) {
            // `self` keeps the bundle alive until the result is taken, even if the caller has let
            // go of it.
            request->loaded = self->Adopt(kind, assetName, std::move(decodedAsset));
            request->Complete();
        });
    return request;
}

std::shared_ptr<void> AssetBundle::LoadKind(AssetKind kind, std::string_view assetName)
{
    const auto source = ArchiveToDecode(kind, assetName);
    return Adopt(kind, assetName, source ? DecodeAsset(*source, contents, *contents.Find(assetName, kind)) : DecodedAsset{});
}

// Null means there is nothing to decode: the bundle is unloaded, the asset is cached, or the
// manifest lacks it. Adopt tells these apart again. A non-null result guarantees that Find
// succeeds, which callers rely on when they dereference it.
std::shared_ptr<BundleArchive> AssetBundle::ArchiveToDecode(AssetKind kind, std::string_view assetName) const
{
    if (!archive || decoded.contains(std::make_pair(kind, std::string(assetName))) || !contents.Find(assetName, kind)) return nullptr;
    return archive;
}

std::shared_ptr<void> AssetBundle::Adopt(AssetKind kind, std::string_view assetName, DecodedAsset decodedAsset)
{
    const std::string kindName(AssetKindName(kind));
    // Tested again because Unload may have run while the worker was decoding; the late result is
    // then dropped.
    if (!archive) {
        Log(bundleName, "unloaded; cannot load " + kindName + " " + std::string(assetName));
        return nullptr;
    }
    const auto key = std::make_pair(kind, std::string(assetName));
    // Two requests for one texture started together both decode it. The second to arrive finds the
    // first's entry here and returns that object, so callers share one instance and problems are
    // not logged twice.
    if (auto it = decoded.find(key); it != decoded.end()) return it->second;
    if (!contents.Find(assetName, kind)) {
        Log(bundleName, "no " + kindName + " named " + std::string(assetName));
        return nullptr;
    }
    for (const auto& problem : decodedAsset.problems) Log(bundleName, problem);
    if (!decodedAsset.asset) return nullptr;
    // A clip loaded before is the one its template's sources play.
    for (auto& [clipName, clip] : decodedAsset.clips) {
        const auto clipKey = std::make_pair(AssetKind::AudioClip, clipName);
        if (auto kept = decoded.find(clipKey); kept != decoded.end()) {
            clip = std::static_pointer_cast<AudioClip>(kept->second);
        } else if (clip) {
            // Cached under its own key, so a later load of this clip by name returns the object
            // the template plays. Null clips are not cached, so a later load tries them again.
            decoded[clipKey] = clip;
        }
    }
    // Must follow the loop above, which may have replaced clips with the cached ones.
    if (kind == AssetKind::Template) AttachClips(std::static_pointer_cast<Template>(decodedAsset.asset)->root, decodedAsset.clips);
    decoded[key] = decodedAsset.asset;
    return decodedAsset.asset;
}

// Assets already handed out live on with their holders; only the cache's references go. A decode
// in flight keeps its own reference to the archive. Calling this twice does no harm.
void AssetBundle::Unload()
{
    if (Application* app = Application::TryCurrent(); app && archive) app->worker().Release(std::move(archive));
    // Covers the case without an application, and leaves the pointer null either way.
    archive.reset();
    decoded.clear();
}

void AssetBundle::UnloadAllAssetBundles()
{
    for (const auto& weak : LoadedBundles())
        if (auto bundle = weak.lock()) bundle->Unload();
}

// A bundle that was unloaded but is still held stays in the list and is not counted.
std::size_t AssetBundle::LoadedCount()
{
    return static_cast<std::size_t>(std::count_if(LoadedBundles().begin(), LoadedBundles().end(), [](const auto& weak) {
        auto bundle = weak.lock();
        return bundle && !bundle->isUnloaded();
    }));
}

bool BundleStorage::ready()
{
    // With an error code, is_directory returns false on failure instead of throwing.
    std::error_code error;
    return !PersistentData::Folder().empty() && std::filesystem::is_directory(PersistentData::Folder(), error);
}

}  // namespace rt
