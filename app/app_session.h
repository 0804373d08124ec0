// One run of the module inside an app: the application, its scene and its frame loop on a
// thread of their own, driven by what the app reports (frame times, surface size, touches,
// host messages, camera frames) from its threads. A process runs one session at a time; a
// stopped session leaves nothing behind, so the next one starts clean.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/audio/audio_output.h"

namespace rt {
class HostBridge;
struct Pose;
}

namespace app {

class AppTrace;
class YuvCamera;

// Thrown for a call the session cannot take now (wrong order); std::invalid_argument for bad
// values. The message says what was wrong.
struct OrderError : std::logic_error {
    using std::logic_error::logic_error;
};

struct SessionSettings {
    // The app's files folder: the persistent data lives there, the built-in content is read
    // from its "content" folder and the deployment settings from its "deploy.json" (or, if it
    // has none, the content's).
    std::filesystem::path filesDir;
    int width = 0;
    int height = 0;
    // The app plays its sounds; tests keep them silent.
    rt::AudioBackend audio = rt::AudioBackend::OpenAL;
    // Where the session's trace goes (docs/trace.md); none if empty.
    std::filesystem::path trace;
};

enum class TouchAction { Down = 0, Move = 1, Up = 2 };

class AppSession {
public:
    // Installs `host` as the module's host bridge, sets the data folder and deployment
    // settings, loads the main scene on the loop thread and returns once it is loaded. Throws
    // OrderError while another session runs, std::invalid_argument for a bad size or folder,
    // std::runtime_error when the scene cannot be loaded.
    AppSession(SessionSettings settings, std::shared_ptr<rt::HostBridge> host);
    // Stops the loop, destroys the scene on the loop thread and uninstalls the host bridge;
    // afterwards every call throws OrderError. Throws OrderError from the loop's own thread (a
    // host call the module makes), which cannot wait for itself. A second Stop does nothing.
    void Stop();
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    void SurfaceChanged(int width, int height);
    // The app's frame clock: the loop ticks once for each frame time it takes, by the time
    // since the previous one. Waits while the previous frame has not been taken yet, so an app
    // that sends frames faster than the module runs them is held to its pace.
    void Frame(std::int64_t nanos);
    // Queues "call `method` on the object carrying the host's messages" for the next frame.
    void SendMessage(std::string method, std::string argument);
    void CameraFrame(std::span<const std::uint8_t> yuv, int width, int height, int rowStride);
    // The device pose (docs/ar.md: x right, y up, z forward, metres) of the camera frames that
    // follow, as the platform's AR gives it with each frame.
    void DevicePose(const rt::Pose& pose);
    // A touch in the surface's pixels, origin at the top left as the app's views give it.
    void Touch(TouchAction action, int pointerId, float x, float y);
    // While paused, frames are refused; the first frame after resume ticks by one nominal frame
    // instead of the whole pause.
    void Pause();
    void Resume();
    // After the next frame, draws the screen as it is and writes it to `file` as PNG (a
    // "screenshot" line in the trace). Drawing starts with the first screenshot, on a headless
    // context; a picture that cannot be drawn or written is logged.
    void Screenshot(std::filesystem::path file);

    // Frames the loop has ticked.
    std::int64_t framesTicked() const;

private:
    struct Pending;
    void Run(std::filesystem::path content);
    void RunFrames();
    void TakeScreenshot(const std::filesystem::path& file);
    // Throws OrderError for a call from the loop's thread or after Stop; the caller holds `lock`.
    void Check() const;

    SessionSettings settings;
    std::shared_ptr<YuvCamera> camera;
    std::unique_ptr<AppTrace> trace;
    bool drawing = false;  // the loop's own: whether the renderer has its context
    mutable std::mutex lock;
    std::condition_variable changed;
    std::unique_ptr<Pending> pending;
    bool loaded = false;
    bool stopping = false;
    bool stopped = false;
    bool paused = false;
    std::string loadError;
    std::optional<std::int64_t> lastFrame;
    std::int64_t ticked = 0;
    std::thread loop;
};

}  // namespace app
