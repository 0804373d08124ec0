// The cache's image paths: trigger images reported through textureCacheEvent, panel pictures
// handed to a callback. A stored image is read through a file URL; a fetched one is stored
// only once it has decoded as an image; a stored one that cannot be read or decoded is removed.
#include <cstdint>
#include <span>

#include "module/frame/logger.h"
#include "module/net/cache_file_name.h"
#include "module/net/cache_manager.h"
#include "runtime/core/platform_log.h"
#include "runtime/device/files.h"
#include "runtime/web/url_encoding.h"
#include "runtime/web/web_client.h"
#include "runtime/web/web_request.h"

namespace arhunt {

namespace {

// "file://" and the absolute path, each folder name percent-encoded, so that an encoded file
// name ("%..%2Fx") is read back as it is stored and never decoded into a separator.
std::string FileUrl(const std::filesystem::path& file)
{
    std::string url = "file://";
    for (const auto& part : std::filesystem::absolute(file).relative_path()) {
        url += '/';
        url += rt::EscapeUrlValue(part.string());
    }
    return url;
}

std::span<const std::uint8_t> BodyOf(const rt::WebRequest& request)
{
    const auto bytes = request.bytes();
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// A stored image that failed to read or decode: removed, so that the next request fetches it
// again instead of failing on the same file forever.
void Forget(const std::filesystem::path& file, const std::string& why)
{
    rt::Files::Delete(file);
    Logger::Log("CacheManager: the stored image " + file.string() + " " + why + "; removed, fetched again next time");
}

// The decoded image of a completed request, or null with the reason logged: a connection
// error (as "Error is" on the platform log and `step` + the error), an HTTP error status, a
// body that is not an image.
std::shared_ptr<rt::Texture> TextureOf(const rt::WebRequest& request, bool stored, const std::filesystem::path& file,
                                       const std::string& name, const std::string& step)
{
    if (request.result() == rt::WebResult::ConnectionError) {
        rt::PlatformLog::Write("Error is " + request.error());
        Logger::Log(step + request.error());
        if (stored) Forget(file, "could not be read (" + request.error() + ")");
        return nullptr;
    }
    if (request.result() != rt::WebResult::Success) {
        Logger::Log(step + request.error() + " (" + request.url() + "); nothing stored");
        if (stored) Forget(file, "could not be read (" + request.error() + ")");
        return nullptr;
    }
    try {
        return rt::Texture::Decode(BodyOf(request), name);
    } catch (const std::exception& e) {
        if (stored) Forget(file, std::string("is not an image (") + e.what() + ")");
        else Logger::Log("CacheManager: " + request.url() + " is not an image (" + e.what() + "); nothing stored");
        return nullptr;
    }
}

void Store(const rt::WebRequest& request, const std::filesystem::path& file)
{
    if (!rt::Files::WriteAllBytesAtomic(file, BodyOf(request)))
        Logger::Log("CacheManager: could not store " + file.string());
}

}  // namespace

rt::Task<> CacheManager::LoadTexture(ImageObject imageObject)
{
    if (imageObject.triggerUrl.value_or("").empty()) co_return;
    const std::string imageName = imageObject.imageName.value_or("");
    const std::filesystem::path folder = cachePath + imageDir + "/" + std::to_string(imageObject.arEventId);
    const std::filesystem::path file = folder / (CacheFileName(imageName) + ".jpg");
    const bool stored = rt::Files::Exists(file);
    Logger::Log(stored ? "存在：" + imageName : std::string("下载。。。"));
    // Made before it is awaited: g++ 12 destroys temporaries of a co_await expression twice.
    auto fetch = DownLoadTextureByWebRequest(std::move(imageObject), ImageFile{file, stored});
    co_await fetch;
}

rt::Task<> CacheManager::DownLoadTextureByWebRequest(ImageObject imageObject, ImageFile file)
{
    auto request = MakeRequest(file.stored ? FileUrl(file.path) : imageObject.triggerUrl.value_or(""));
    if (textureCacheEvent.Empty()) co_return;
    Logger::Log("textureCacheEvent------------");
    rt::WebClient::Current().Send(*request);
    co_await *request;
    if (textureCacheEvent.Empty()) {
        Logger::Log("textureCacheEvent == null");
        co_return;
    }
    const std::string imageName = imageObject.imageName.value_or("");
    auto texture = TextureOf(*request, file.stored, file.path, imageName, "webRequest.error");
    if (!texture) {
        textureCacheEvent(imageObject, false, nullptr);
        co_return;
    }
    Logger::Log("imgToTexture2d1111" + imageName);
    textureCacheEvent(imageObject, true, texture);
    if (!file.stored) Store(*request, file.path);
}

rt::Task<> CacheManager::LoadTexture(std::string imageUrl, std::string imageName, int eventID, TextureCallback callback)
{
    if (imageUrl.empty()) co_return;
    const std::filesystem::path folder = cachePath + imageDir + "/" + std::to_string(eventID);
    const std::filesystem::path file = folder / (CacheFileName(imageName) + ".png");
    const bool stored = rt::Files::Exists(file);
    auto fetch = DownLoadTextureByWebRequest(stored ? FileUrl(file) : std::move(imageUrl), ImageFile{file, stored},
                                             std::move(callback));
    co_await fetch;
}

rt::Task<> CacheManager::DownLoadTextureByWebRequest(std::string url, ImageFile file, TextureCallback callback)
{
    auto request = MakeRequest(url);
    std::shared_ptr<rt::Texture> texture;
    if (!textureCacheEvent.Empty()) {
        Logger::Log("url" + url);
        rt::WebClient::Current().Send(*request);
        co_await *request;
        if (textureCacheEvent.Empty()) Logger::Log("textureCacheEvent == null");
        texture = TextureOf(*request, file.stored, file.path, {}, "DownLoadTextureByWebRequest-webRequest.error");
        if (texture && !file.stored) Store(*request, file.path);
    } else {
        co_await rt::NextFrame{};  // even unsent, the answer comes on a later frame
    }
    if (callback) callback(texture);
}

}  // namespace arhunt
