// The cache's model path: a pattern's bundle, downloaded again whenever the server names
// another version than the one stored, loaded once per pattern name and kept in abDic. Tasks
// that need the same pattern at once share one download and one load.
#include <cstdint>
#include <span>

#include "module/frame/logger.h"
#include "module/net/body_caps.h"
#include "module/net/cache_file_name.h"
#include "module/net/cache_manager.h"
#include "runtime/core/application.h"
#include "runtime/device/files.h"
#include "runtime/web/digest.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

namespace arhunt {

namespace {

std::span<const std::byte> BytesOf(const std::string& body) { return std::as_bytes(std::span(body)); }

}  // namespace

rt::Task<bool> CacheManager::StoredMatchesSign(std::filesystem::path file, std::string sign)
{
    // Reading and hashing megabytes would hold up the frame.
    const auto check = rt::Application::Current().worker().Start([file = std::move(file), sign = std::move(sign)] {
        const auto bytes = rt::Files::ReadAllBytes(file);
        return bytes && rt::MatchesMd5Sign(std::as_bytes(std::span(*bytes)), sign);
    });
    co_await check;
    co_return check->result();
}

rt::Task<> CacheManager::SaveAssetBundle(std::shared_ptr<ModelPosition> modelPosition)
{
    const rt::WaitUntil storageReady{[] { return rt::BundleStorage::ready(); }};
    co_await storageReady;
    if (!modelPosition->patternEntity) {
        Logger::Log("CacheManager: a model position without a pattern; nothing to load");
        // Reported on a later frame, as every outcome is: a listener that asks again at once must not recurse.
        co_await rt::NextFrame{};
        modelCacheEvent(modelPosition, false);
        co_return;
    }
    const PatternEntity pattern = *modelPosition->patternEntity;
    const std::string url = pattern.androidUploadUrl.value_or("");
    const std::string version = pattern.androidMd5Sign.value_or("");
    const std::string name = pattern.name.value_or("");
    const std::filesystem::path folder = cachePath + modelDir;
    const std::filesystem::path file = folder / CacheFileName(name);

    bool useStored = rt::Files::Exists(file) && LocalVersion(name) == version;
    // A stored file that no longer has the bytes its sign names (damaged, or written by
    // someone else) is dropped and fetched again. Checked once per run, before its first load.
    if (useStored && rt::IsMd5Sign(version) && !abDic.contains(name) && !bundleLoads.contains(name)) {
        auto check = StoredMatchesSign(file, version);
        if (!co_await check) {
            Logger::Log("CacheManager: the stored model " + name + " no longer matches its sign " + version +
                        "; removed, fetched again");
            rt::Files::Delete(file);
            useStored = false;
        }
    }
    if (useStored) {
        Logger::Log("!!!!!!needUpdate" + name);
    } else {
        Logger::Log("needUpdate" + name);
        // Made before they are awaited: g++ 12 destroys temporaries of a co_await expression twice.
        auto download = DownloadBundle(name, version, url, file);
        if (!co_await download) {
            modelCacheEvent(modelPosition, false);
            co_return;
        }
    }

    auto bundleLoad = LoadBundle(name, file);
    std::shared_ptr<rt::AssetBundle> bundle = co_await bundleLoad;
    if (!bundle) {
        modelCacheEvent(modelPosition, false);
        co_return;
    }
    auto templateLoad = bundle->LoadAssetAsync<rt::Template>(name);
    co_await templateLoad;
    modelPosition->modelTemplate = templateLoad->asset<rt::Template>();
    auto clipLoad = bundle->LoadAssetAsync<rt::AudioClip>(pattern.clickMusic.value_or(""));
    co_await clipLoad;
    if (auto clip = clipLoad->asset<rt::AudioClip>()) {
        Logger::Log("abmusic!+NULL");
        modelPosition->audioClip = std::move(clip);
    }
    modelCacheEvent(modelPosition, true);
}

rt::Task<bool> CacheManager::DownloadBundle(std::string name, std::string version, std::string url,
                                           std::filesystem::path file)
{
    auto& slot = bundleDownloads[name];
    if (!slot || slot->version != version) {
        rt::Files::Delete(file);
        slot = std::make_shared<BundleDownload>(BundleDownload{MakeRequest(url), version, nullptr, false});
        slot->request->SetMaxBodyBytes(kBundleCap);
        rt::WebClient::Current().Send(*slot->request);
    }
    const auto download = slot;
    co_await *download->request;
    if (const auto pending = bundleDownloads.find(name); pending != bundleDownloads.end() && pending->second == download)
        bundleDownloads.erase(pending);
    const rt::WebRequest& request = *download->request;
    if (request.result() != rt::WebResult::Success) {
        Logger::Log("CacheManager: model " + name + " not downloaded: " + request.error());
        co_return false;
    }
    if (!download->store) {
        // Hashing, writing and syncing megabytes would hold up the frame; the worker also lets
        // the body go. Bytes that are not the ones the sign names are never stored.
        download->store = rt::Application::Current().worker().Start([file, version, body = download->request->TakeBody()] {
            if (rt::IsMd5Sign(version) && !rt::MatchesMd5Sign(BytesOf(body), version))
                return "its bytes (MD5 " + rt::Md5Hex(BytesOf(body)) + ") do not match the sign " + version + "; not stored";
            const bool written =
                rt::Files::WriteAllBytesAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
            return written ? std::string() : std::string("could not be stored");
        });
    }
    const auto store = download->store;
    co_await store;
    if (!store->result().empty()) {
        Logger::Log("CacheManager: model " + name + " " + store->result());
        co_return false;
    }
    if (!download->versionSaved) {
        SaveLocalVersions(name, version);
        download->versionSaved = true;
    }
    co_return true;
}

rt::Task<std::shared_ptr<rt::AssetBundle>> CacheManager::LoadBundle(std::string name, std::filesystem::path file)
{
    if (const auto loaded = abDic.find(name); loaded != abDic.end()) co_return loaded->second;
    auto& load = bundleLoads[name];
    if (!load) load = rt::AssetBundle::LoadFromFileAsync(file);
    const auto request = load;
    co_await request;
    if (const auto pending = bundleLoads.find(name); pending != bundleLoads.end() && pending->second == request)
        bundleLoads.erase(pending);
    if (const auto loaded = abDic.find(name); loaded != abDic.end()) co_return loaded->second;
    if (!request->assetBundle()) {
        // Whoever asks next downloads it again rather than failing on the same file forever.
        Logger::Log("CacheManager: the stored model " + name + " is not a bundle; removed");
        rt::Files::Delete(file);
        co_return nullptr;
    }
    abDic.emplace(name, request->assetBundle());
    co_return request->assetBundle();
}

}  // namespace arhunt
