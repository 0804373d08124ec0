// The resource cache: fetches the event's trigger images, panel pictures and model bundles
// once and reads them from the device afterwards; a stored model is reused only while its
// version equals the one the server names. All its work runs as tasks on the main loop.
// Folders, file names and the version table's stored form are in docs/cache.md.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "module/frame/manager_base.h"
#include "module/records/event_image_data.h"
#include "module/records/model_position.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/core/background_worker.h"
#include "runtime/assets/texture.h"
#include "runtime/core/delegate.h"
#include "runtime/core/task.h"

namespace rt {
class WebRequest;
}

namespace arhunt {

class CacheManager : public ManagerBase<CacheManager> {
public:
    using TextureCallback = std::function<void(std::shared_ptr<rt::Texture>)>;

    // The instance that ran Init last: the manager's own Instance under the name its callers use.
    static inline rt::Ref<CacheManager>& cache = ManagerBase<CacheManager>::Instance;

    // One loaded bundle per pattern name, for the life of the manager.
    std::map<std::string, std::shared_ptr<rt::AssetBundle>> abDic;
    // The cache root: the persistent data folder + "/Cache"; empty until Init.
    std::string cachePath;
    const std::string imageDir = "/images";
    const std::string modelDir = "/models";

    // Trigger images: the image, whether it was loaded, and the texture (null on failure).
    rt::Delegate<const ImageObject&, bool, std::shared_ptr<rt::Texture>> textureCacheEvent;
    // Models: the position whose modelTemplate and audioClip were filled, and whether it was.
    rt::Delegate<std::shared_ptr<ModelPosition>, bool> modelCacheEvent;

    // The built-in texture "iospatch", loaded in Init.
    std::shared_ptr<rt::Texture> iospatch;

    void Init() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Where a trigger image's picture is stored: images/<event id>/<name as a file name>.jpg.
    std::filesystem::path TriggerImageFile(const ImageObject& imageObject) const;

    // Pattern name to the version of the bundle stored under that name, persisted as
    // "objectversions": the one table of stored model versions, which the model viewer's
    // downloader reads and saves through as well. Empty until Init.
    const std::map<std::string, std::string>& localVersionDictionary() const { return localVersions; }
    // The version stored for `name`; none without an entry.
    std::optional<std::string> LocalVersion(const std::string& name) const;
    // Adds the entries of "objectversions" to the table.
    void LoadLocalVersions();
    // Replaces the entry of `key` and writes the whole table to "objectversions".
    void SaveLocalVersions(const std::string& key, const std::string& value);

    // Each starts its task and returns at once; the outcome comes through the event or the
    // callback. The model task keeps `modelPosition` alive and writes into it.
    void DownLoadModel(std::shared_ptr<ModelPosition> modelPosition);
    void DownLoadTexture(const ImageObject& imageObject);
    void DownLoadTexture(const std::string& imageUrl, const std::string& imageName, int eventID,
                         TextureCallback callback);

private:
    rt::Task<> SaveAssetBundle(std::shared_ptr<ModelPosition> modelPosition);
    rt::Task<> LoadTexture(ImageObject imageObject);
    rt::Task<> LoadTexture(std::string imageUrl, std::string imageName, int eventID, TextureCallback callback);
    // The cache file of an image: read back (`stored`), or where a download is to be written.
    struct ImageFile {
        std::filesystem::path path;
        bool stored = false;
    };
    rt::Task<> DownLoadTextureByWebRequest(ImageObject imageObject, ImageFile file);
    rt::Task<> DownLoadTextureByWebRequest(std::string url, ImageFile file, TextureCallback callback);

    // A bundle download in flight, shared by the tasks that need the same pattern and version;
    // the first of them to resume stores it (on the background worker), the others await that.
    struct BundleDownload {
        std::shared_ptr<rt::WebRequest> request;
        std::string version;
        // Empty once stored; otherwise why not.
        std::shared_ptr<rt::BackgroundJob<std::string>> store;
        bool versionSaved = false;
    };
    // Downloads the bundle of `name` (or joins its download) and stores it with its version;
    // false, with the reason logged, when it could not be fetched or stored.
    rt::Task<bool> DownloadBundle(std::string name, std::string version, std::string url, std::filesystem::path file);
    // Whether the stored `file` still has the MD5 `sign` names (read and hashed on the worker).
    rt::Task<bool> StoredMatchesSign(std::filesystem::path file, std::string sign);
    // The bundle stored for `name`, loaded once: tasks that ask while it loads share the load.
    // Null when the file is not a bundle; the file is then removed.
    rt::Task<std::shared_ptr<rt::AssetBundle>> LoadBundle(std::string name, std::filesystem::path file);
    // A GET with the three headers every request of the cache carries.
    static std::unique_ptr<rt::WebRequest> MakeRequest(const std::string& url);
    // A picture's request: a read of the cache's own file when `stored`, else a download of at
    // most kPictureCap bytes.
    static std::unique_ptr<rt::WebRequest> MakeImageRequest(const std::string& url, bool stored);
    // Whether Init has set the cache folder; logs the refused operation otherwise.
    bool IsReady(const char* operation) const;
    // A request refused for want of a cache folder: its failure is reported on the next frame.
    rt::Task<> ReportModelFailure(std::shared_ptr<ModelPosition> modelPosition);
    rt::Task<> ReportTextureFailure(ImageObject imageObject);
    rt::Task<> ReportPanelFailure(TextureCallback callback);

    std::map<std::string, std::string> localVersions;
    std::map<std::string, std::shared_ptr<BundleDownload>> bundleDownloads;
    std::map<std::string, std::shared_ptr<rt::AssetBundleCreateRequest>> bundleLoads;
    std::vector<rt::TaskHandle> modelTasks;
};

}  // namespace arhunt
