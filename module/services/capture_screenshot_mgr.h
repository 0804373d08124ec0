// Screenshots into the device gallery: captures the drawn frame (only what the main camera
// draws, or the whole screen with its UI), writes it as 24-bit RGB PNG bytes under a ".jpg"
// name into the shared storage's "snapbox/" folder, has the media scanner index that folder and
// tells the host the file's path. Called from outside the module: the host message
// "CaptureScreenshot" (its argument is the name prefix) or a control bound in the scene.
//
// The name prefix comes from outside: separators and control characters in it (NUL included)
// become "_", so a name never leaves the picture folder (docs/device-services.md).
#pragma once

#include <ctime>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/background_worker.h"
#include "runtime/core/component.h"
#include "runtime/core/task.h"

namespace rt {
class Texture;
}

namespace arhunt {

class CaptureScreenshotMgr : public rt::Behaviour {
public:
    bool isUi = false;
    std::string path;
    // The local date and time that names a picture; none: the system's clock.
    std::function<std::tm()> localTime;

    void Awake() override;
    void LoadProperties(const nlohmann::json& properties) override;

    void CaptureScreenshot(const std::string& fileName);
    std::string GetCurTime() const;
    rt::Task<> CutImage(std::string name);
    rt::Task<> CutImage1(std::string name);
    void SavePic(const std::string& name, std::span<const std::uint8_t> byt);
    static void CreateFileInPersistentData(const std::string& pathName);
    static void ScanFile(const std::vector<std::string>& paths);
    static void OnAppMethod(const std::string& msg);

    // The picture folder of a persistent data folder: cut before its first "Android", plus
    // "snapbox/"; empty when it has no "Android".
    static std::string PictureFolder(const std::string& persistentDataPath);
    // The name with separators and control characters replaced by "_".
    static std::string SafeFileName(const std::string& name);

private:
    // The picture's PNG bytes, encoded on the background worker.
    static std::shared_ptr<rt::BackgroundJob<std::vector<std::uint8_t>>> EncodeOnTheWorker(
        std::shared_ptr<const rt::Texture> picture);
};

}  // namespace arhunt
