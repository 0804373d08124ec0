/*
 * Turns a request with a name prefix into an image file for the device gallery. CaptureScreenshot
 * builds the name and starts one of two coroutines, chosen by isUi; each waits for the end of a
 * frame, captures the picture, has the background worker encode it and passes the bytes to
 * SavePic. SavePic writes the file, then has the folder scanned and then tells the host. Awake
 * sets the folder in path, so it has to run before the first request.
 */
#include "module/services/capture_screenshot_mgr.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "module/frame/host_call.h"
#include "module/frame/logger.h"
#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/device/persistent_data.h"
#include "runtime/draw/renderer.h"
#include "runtime/host/host_bridge.h"

namespace arhunt {

RT_REGISTER_COMPONENT(CaptureScreenshotMgr);

namespace {

std::tm SystemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Host calls report failure in their result; it is logged here and the caller simply goes on.
void LogFailure(const char* what, const rt::HostResult& result)
{
    if (!result.ok) Logger::Log(std::string(what) + " failed: " + result.error);
}

}  // namespace

void CaptureScreenshotMgr::Awake()
{
    // The host asks for a picture with the message "CaptureScreenshot" and the name prefix.
    RegisterMessage("CaptureScreenshot", [this](const std::string& fileName) { CaptureScreenshot(fileName); });
    try {
        path = PictureFolder(rt::PersistentData::Folder().string());
    } catch (const std::exception&) {
        // Ends in the same state as a persistent data folder without "Android", for which
        // PictureFolder also gives an empty string.
        path.clear();
    }
}

void CaptureScreenshotMgr::LoadProperties(const nlohmann::json& properties)
{
    Behaviour::LoadProperties(properties);
    isUi = properties.value("isUi", isUi);
}

// For example, "/storage/emulated/0/Android/data/app/files" is cut to "/storage/emulated/0/" and
// gives "/storage/emulated/0/snapbox/".
std::string CaptureScreenshotMgr::PictureFolder(const std::string& persistentDataPath)
{
    const auto cut = persistentDataPath.find("Android");
    if (cut == std::string::npos) return {};
    return persistentDataPath.substr(0, cut) + "snapbox/";
}

std::string CaptureScreenshotMgr::SafeFileName(const std::string& name)
{
    std::string safe = name;
    for (char& c : safe) {
        // The cast matters where char is signed: the bytes of non-ASCII UTF-8 letters would be
        // negative there, count as below 0x20 and be replaced as well.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    }
    return safe;
}

void CaptureScreenshotMgr::CaptureScreenshot(const std::string& fileName)
{
    // The time is taken at the request, before the coroutine's waits, so the name doesn't depend
    // on how long capturing and encoding take.
    const std::string name = fileName + GetCurTime() + ".jpg";
    if (isUi) StartTask(CutImage1(name));
    else StartTask(CutImage(name));
}

// tm_year counts from 1900 and tm_mon from 0, hence the additions. The fields are joined without
// zero padding: 5 March 2024, 07:08:09 gives "202435789".
std::string CaptureScreenshotMgr::GetCurTime() const
{
    const std::tm now = localTime ? localTime() : SystemLocalTime();
    return std::to_string(now.tm_year + 1900) + std::to_string(now.tm_mon + 1) + std::to_string(now.tm_mday) +
           std::to_string(now.tm_hour) + std::to_string(now.tm_min) + std::to_string(now.tm_sec);
}

// The job shares ownership of the picture, so the texture lives until it is encoded. An encoding
// error is caught inside the job and gives an empty vector, so the waiting coroutine gets a result
// either way.
std::shared_ptr<rt::BackgroundJob<std::vector<std::uint8_t>>> CaptureScreenshotMgr::EncodeOnTheWorker(
    std::shared_ptr<const rt::Texture> picture)
{
    // A full frame takes about 70 ms to encode: on the main loop that would be several frames.
    return rt::Application::Current().worker().Start([picture = std::move(picture)] {
        try {
            return rt::EncodePng(*picture, rt::PngChannels::Rgb);
        } catch (const std::exception& error) {
            rt::PlatformLog::Write(std::string("CutImage: the picture could not be encoded: ") + error.what());
        }
        return std::vector<std::uint8_t>{};
    });
}

rt::Task<> CaptureScreenshotMgr::CutImage(std::string name)
{
    co_await rt::EndOfFrame{};
    // What the main camera draws, without the UI, read back from its own drawing.
    const auto picture = rt::Renderer::Current().Capture(rt::CaptureContent::CameraOnly);
    co_await rt::NextFrame{};
    if (!picture) {
        Logger::Log("CutImage: nothing is drawn, no picture for " + name);
        co_return;
    }
    const auto encoded = EncodeOnTheWorker(picture);
    co_await *encoded;
    SavePic(name, encoded->result());
}

// Differs from CutImage in waiting for the end of a frame twice and in capturing the whole screen
// instead of the camera's drawing alone.
rt::Task<> CaptureScreenshotMgr::CutImage1(std::string name)
{
    co_await rt::EndOfFrame{};
    co_await rt::EndOfFrame{};
    const auto picture = rt::Renderer::Current().Capture(rt::CaptureContent::WholeScreen);
    co_await rt::NextFrame{};
    if (!picture) {
        Logger::Log("CutImage1: nothing is drawn, no picture for " + name);
        co_return;
    }
    const auto encoded = EncodeOnTheWorker(picture);
    co_await *encoded;
    SavePic(name, encoded->result());
}

void CaptureScreenshotMgr::SavePic(const std::string& name, std::span<const std::uint8_t> byt)
{
    const std::string safe = SafeFileName(name);
    if (safe != name) Logger::Log("SavePic: unsafe characters in the name replaced by _");
    const std::string full = path + safe;
    Logger::Log("SavePic:" + full);
    try {
        CreateFileInPersistentData(full);
        std::ofstream file(full, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(byt.data()), static_cast<std::streamsize>(byt.size()));
        // Closing flushes the buffered bytes, so the check after it also catches a write that
        // fails only at the flush. It also has the file complete before the scan starts.
        file.close();
        if (!file) throw std::runtime_error("cannot write " + full);
    } catch (const std::exception& e) {
        Logger::Log(std::string("CreateFileInPersistentData-Exception:") + e.what());
    }
    ScanFile({path});
    OnAppMethod(full);
}

// An existing file is left untouched; otherwise an empty one is made. An output stream creates no
// directories, so a missing folder shows up here as an exception, which SavePic catches and logs.
void CaptureScreenshotMgr::CreateFileInPersistentData(const std::string& pathName)
{
    if (std::ifstream(pathName).good()) return;
    std::ofstream file(pathName, std::ios::binary);
    if (!file) throw std::runtime_error("cannot create " + pathName);
}

void CaptureScreenshotMgr::ScanFile(const std::vector<std::string>& paths)
{
    using rt::HostValue;
    const HostValue activity = HostValue::StaticField(HostClassName("PlayerActivity"), "currentActivity", "android.content.Context");
    const std::string scanner = "android.media.MediaScannerConnection";
    rt::HostCall connect{scanner, "", {}, rt::HostResultKind::Void, rt::HostCallKind::Construct};
    // Each null names its Java type, since a bare null would not say which parameter type it
    // stands for.
    connect.values = {activity, HostValue::Null("android.media.MediaScannerConnection$MediaScannerConnectionClient")};
    LogFailure("MediaScannerConnection", rt::HostBridge::Current()->Call(connect));
    rt::HostCall scan{scanner, "scanFile", {}, rt::HostResultKind::Void, rt::HostCallKind::Static};
    scan.values = {activity, HostValue::Of(paths), HostValue::Null("java.lang.String[]"),
                   HostValue::Null("android.media.MediaScannerConnection$OnScanCompletedListener")};
    LogFailure("scanFile", rt::HostBridge::Current()->Call(scan));
}

void CaptureScreenshotMgr::OnAppMethod(const std::string& msg)
{
    LogFailure("OnAppFinished", CallHostClass("MainActivity", "OnAppFinished", {msg}, rt::HostResultKind::Int));
}

}  // namespace arhunt
