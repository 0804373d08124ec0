// Asset bundles: archives of named assets (object templates, audio clips, textures) that are
// downloaded and stored as one file. A bundle is read from its file into memory once and its
// assets are decoded from there on demand, so the file may be replaced while the bundle is
// loaded. An asynchronous load reads, inflates and decodes on the application's background
// worker and completes on the main loop in the load phase of a later frame, so a task awaits
// it like any other operation and no frame waits for the archive.
//
// Unloading releases the bundle's bytes (on the worker) and its decoded assets; what was already handed out
// (a template, a clip, the objects built from them) stays valid with whoever holds it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/assets/bundle_manifest.h"
#include "runtime/assets/texture.h"
#include "runtime/audio/audio_clip.h"
#include "runtime/core/async_operation.h"
#include "runtime/core/template.h"

namespace rt {

class AssetBundle;
struct BundleArchive;
struct DecodedAsset;
struct OpenedBundle;

template <class T>
constexpr AssetKind AssetKindOf();
template <>
constexpr AssetKind AssetKindOf<Template>() { return AssetKind::Template; }
template <>
constexpr AssetKind AssetKindOf<AudioClip>() { return AssetKind::AudioClip; }
template <>
constexpr AssetKind AssetKindOf<Texture>() { return AssetKind::Texture; }

// Loading a bundle from its file; `assetBundle` is null when the file is missing or not a
// valid bundle (the reason is logged).
class AssetBundleCreateRequest : public AsyncOperation {
public:
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle; }

private:
    friend class AssetBundle;
    std::shared_ptr<AssetBundle> bundle;
};

// Loading one asset of a bundle; `asset` is null when the bundle has no asset of that name
// and kind, or it cannot be decoded (the reason is logged).
class AssetBundleRequest : public AsyncOperation {
public:
    template <class T>
    std::shared_ptr<T> asset() const
    {
        return kind == AssetKindOf<T>() ? std::static_pointer_cast<T>(loaded) : nullptr;
    }

private:
    friend class AssetBundle;
    std::shared_ptr<void> loaded;
    AssetKind kind = AssetKind::Template;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    ~AssetBundle();

    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& file);
    // At once; null (and logged) when the file is missing or not a valid bundle.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& file);

    template <class T>
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view assetName)
    {
        return StartAssetLoad(AssetKindOf<T>(), assetName);
    }
    // At once; null (and logged) when there is no such asset or it cannot be decoded.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetName)
    {
        return std::static_pointer_cast<T>(LoadKind(AssetKindOf<T>(), assetName));
    }

    const std::string& name() const { return bundleName; }
    const BundleManifest& manifest() const { return contents; }
    bool Contains(std::string_view assetName) const;
    bool isUnloaded() const { return !archive; }

    // Releases the bundle's bytes and decoded assets; later loads from it give nothing.
    void Unload();
    // Unloads every bundle still loaded.
    static void UnloadAllAssetBundles();
    static std::size_t LoadedCount();

private:
    AssetBundle(std::string name, std::shared_ptr<BundleArchive> archive, BundleManifest manifest);
    static std::shared_ptr<AssetBundle> Adopt(OpenedBundle opened);
    std::shared_ptr<AssetBundleRequest> StartAssetLoad(AssetKind kind, std::string_view assetName);
    std::shared_ptr<void> LoadKind(AssetKind kind, std::string_view assetName);
    // The archive to decode the asset from; null when it is decoded already, missing or the
    // bundle is unloaded (Adopt then says which).
    std::shared_ptr<BundleArchive> ArchiveToDecode(AssetKind kind, std::string_view assetName) const;
    // Keeps what was decoded and hands out the asset, or logs why there is none.
    std::shared_ptr<void> Adopt(AssetKind kind, std::string_view assetName, DecodedAsset decodedAsset);

    std::string bundleName;
    std::shared_ptr<BundleArchive> archive;
    BundleManifest contents;
    std::map<std::pair<AssetKind, std::string>, std::shared_ptr<void>, std::less<>> decoded;
};

// Whether stored bundles can be read and written: the persistent data folder is set and exists.
class BundleStorage {
public:
    static bool ready();
};

}  // namespace rt
