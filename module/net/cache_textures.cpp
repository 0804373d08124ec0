// The cache's image paths: trigger images reported through textureCacheEvent, panel pictures
// handed to a callback. A stored image is read through a file URL; a fetched one is stored
// only once it has decoded as an image; a stored one that cannot be read or decoded is removed.
// Pictures are decoded and stored on the application's background worker.
#include <cstdint>
#include <span>

#include "module/frame/logger.h"
#include "module/net/body_caps.h"
#include "module/net/cache_file_name.h"
#include "module/net/cache_manager.h"
#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/core/background_worker.h"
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

// A stored image that failed to read or decode: removed, so that the next request fetches it
// again instead of failing on the same file forever.
void Forget(const std::filesystem::path& file, const std::string& why)
{
    rt::Files::Delete(file);
    Logger::Log("CacheManager: the stored image " + file.string() + " " + why + "; removed, fetched again next time");
}

// Whether a completed request brought a body to decode; if not, the reason is logged (a
// connection error as "Error is" on the platform log and `step` + the error, an HTTP error
// status), and a stored image that could not be read is removed.
bool Answered(const rt::WebRequest& request, bool stored, const std::filesystem::path& file, const std::string& step)
{
    if (request.result() == rt::WebResult::Success) return true;
    if (request.result() == rt::WebResult::ConnectionError) {
        rt::PlatformLog::Write("Error is " + request.error());
        Logger::Log(step + request.error());
    } else {
        Logger::Log(step + request.error() + " (" + request.url() + "); nothing stored");
    }
    if (stored) Forget(file, "could not be read (" + request.error() + ")");
    return false;
}

// What the background worker made of an image's bytes: the picture, or why there is none.
struct DecodedImage {
    std::shared_ptr<rt::Texture> texture;
    std::string failure;  // why it did not decode
    bool storeFailed = false;
};

// Decodes the body of an answered request on the background worker and, for a download (not
// `stored`), writes it to `file` once it has decoded: a picture of a few megapixels would
// otherwise hold up a frame. The request's body is handed over to the worker.
std::shared_ptr<rt::BackgroundJob<DecodedImage>> Decode(rt::WebRequest& request, std::filesystem::path file, bool stored,
                                                        std::string name)
{
    return rt::Application::Current().worker().Start(
        [body = request.TakeBody(), file = std::move(file), stored, name = std::move(name)] {
            const std::span bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
            DecodedImage decoded;
            try {
                decoded.texture = rt::Texture::Decode(bytes, name);
            } catch (const std::exception& e) {
                decoded.failure = e.what();
                return decoded;
            }
            decoded.storeFailed = !stored && !rt::Files::WriteAllBytesAtomic(file, bytes);
            return decoded;
        });
}

// The picture of a decoded request, or null with the reason logged; a stored image that does
// not decode is removed.
std::shared_ptr<rt::Texture> TextureOf(const DecodedImage& decoded, const rt::WebRequest& request, bool stored,
                                       const std::filesystem::path& file)
{
    if (decoded.texture) {
        if (decoded.storeFailed) Logger::Log("CacheManager: could not store " + file.string());
        return decoded.texture;
    }
    if (stored) Forget(file, "is not an image (" + decoded.failure + ")");
    else Logger::Log("CacheManager: " + request.url() + " is not an image (" + decoded.failure + "); nothing stored");
    return nullptr;
}

}  // namespace

std::unique_ptr<rt::WebRequest> CacheManager::MakeImageRequest(const std::string& url, bool stored)
{
    auto request = MakeRequest(url);
    // Only the cache's own file is read from the device; an address from an answer is fetched
    // from the web, whatever it says.
    if (stored) request->AllowLocalFile();
    request->SetMaxBodyBytes(kPictureCap);
    return request;
}

std::filesystem::path CacheManager::TriggerImageFile(const ImageObject& imageObject) const
{
    return std::filesystem::path(cachePath + imageDir + "/" + std::to_string(imageObject.arEventId)) /
           (CacheFileName(imageObject.imageName.value_or("")) + std::string(kTriggerImageSuffix));
}

rt::Task<> CacheManager::LoadTexture(ImageObject imageObject)
{
    if (imageObject.triggerUrl.value_or("").empty()) co_return;
    const std::string imageName = imageObject.imageName.value_or("");
    const std::filesystem::path file = TriggerImageFile(imageObject);
    const bool stored = rt::Files::Exists(file);
    Logger::Log(stored ? "存在：" + imageName : std::string("下载。。。"));
    // Made before it is awaited: g++ 12 destroys temporaries of a co_await expression twice.
    auto fetch = DownLoadTextureByWebRequest(std::move(imageObject), ImageFile{file, stored});
    co_await fetch;
}

rt::Task<> CacheManager::DownLoadTextureByWebRequest(ImageObject imageObject, ImageFile file)
{
    auto request = MakeImageRequest(file.stored ? FileUrl(file.path) : imageObject.triggerUrl.value_or(""), file.stored);
    if (textureCacheEvent.Empty()) co_return;
    Logger::Log("textureCacheEvent------------");
    rt::WebClient::Current().Send(*request);
    co_await *request;
    if (textureCacheEvent.Empty()) {
        Logger::Log("textureCacheEvent == null");
        co_return;
    }
    const std::string imageName = imageObject.imageName.value_or("");
    std::shared_ptr<rt::Texture> texture;
    if (Answered(*request, file.stored, file.path, "webRequest.error")) {
        const auto decoding = Decode(*request, file.path, file.stored, imageName);
        co_await decoding;
        texture = TextureOf(decoding->result(), *request, file.stored, file.path);
    }
    if (!texture) {
        textureCacheEvent(imageObject, false, nullptr);
        co_return;
    }
    Logger::Log("imgToTexture2d1111" + imageName);
    textureCacheEvent(imageObject, true, texture);
}

rt::Task<> CacheManager::LoadTexture(std::string imageUrl, std::string imageName, int eventID, TextureCallback callback)
{
    if (imageUrl.empty()) co_return;
    const std::filesystem::path folder = cachePath + imageDir + "/" + std::to_string(eventID);
    const std::filesystem::path file = folder / (CacheFileName(imageName) + std::string(kPanelPictureSuffix));
    const bool stored = rt::Files::Exists(file);
    auto fetch = DownLoadTextureByWebRequest(stored ? FileUrl(file) : std::move(imageUrl), ImageFile{file, stored},
                                             std::move(callback));
    co_await fetch;
}

rt::Task<> CacheManager::DownLoadTextureByWebRequest(std::string url, ImageFile file, TextureCallback callback)
{
    auto request = MakeImageRequest(url, file.stored);
    std::shared_ptr<rt::Texture> texture;
    if (!textureCacheEvent.Empty()) {
        Logger::Log("url" + url);
        rt::WebClient::Current().Send(*request);
        co_await *request;
        if (textureCacheEvent.Empty()) Logger::Log("textureCacheEvent == null");
        if (Answered(*request, file.stored, file.path, "DownLoadTextureByWebRequest-webRequest.error")) {
            const auto decoding = Decode(*request, file.path, file.stored, {});
            co_await decoding;
            texture = TextureOf(decoding->result(), *request, file.stored, file.path);
        }
    } else {
        co_await rt::NextFrame{};  // even unsent, the answer comes on a later frame
    }
    if (callback) callback(texture);
}

}  // namespace arhunt
