// The cache's model path: a pattern's bundle, downloaded again whenever the server names
// another version than the one stored, loaded once per pattern name and kept in abDic. Tasks
// that need the same pattern at once share one download and one load.
#include <cstdint>
#include <span>

#include "module/frame/logger.h"
#include "module/net/cache_file_name.h"
#include "module/net/cache_manager.h"
#include "runtime/device/files.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

namespace arhunt {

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

    const auto stored = localVersionDictionary.find(name);
    if (rt::Files::Exists(file) && stored != localVersionDictionary.end() && stored->second == version) {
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
        slot = std::make_shared<BundleDownload>(BundleDownload{MakeRequest(url), version, false});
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
    if (download->stored) co_return true;
    const auto bytes = request.bytes();
    if (!rt::Files::WriteAllBytesAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
        Logger::Log("CacheManager: model " + name + " could not be stored");
        co_return false;
    }
    SaveLocalVersions(name, version);
    download->stored = true;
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
