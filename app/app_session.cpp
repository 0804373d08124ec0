/*
 * Runs the module on a loop thread and feeds it from the app's threads. Most calls only leave
 * their data in `pending` under `lock`; Frame() adds the frame time that wakes the loop, which
 * swaps the whole batch out, applies it, ticks once and then takes the screenshots. Camera
 * pictures and poses go round that batch, straight to the YuvCamera. The one condition variable
 * `changed` signals that loading is over, a frame has come, a frame was taken, or the session is
 * stopping, so each wait tests its own condition.
 */
#include "app/app_session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/app_trace.h"
#include "app/yuv_camera.h"
#include "module/frame/deploy_settings.h"
#include "runtime/ar/ar_system.h"
#include "runtime/ar/vision_backend.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/core/template.h"
#include "runtime/assets/texture.h"
#include "runtime/device/files.h"
#include "runtime/device/persistent_data.h"
#include "runtime/host/host_bridge.h"
#include "runtime/input/input.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/draw/renderer.h"
#include "runtime/web/web_client.h"

namespace app {

namespace {

// The scene object that carries the AR manager: the host's messages go to it.
constexpr const char* kHostMessageObject = "GameRoot";
// The step of the first frame, and of the first after a pause.
constexpr float kNominalFrame = 1.0f / 60.0f;
// A frame that comes later than this after the previous one (the app was stalled) ticks by this
// much, so that timers do not jump past what the user saw.
constexpr float kLongestFrame = 1.0f / 3.0f;
// How long a frame waits for the loop to take the previous one before it replaces it.
constexpr auto kFrameWait = std::chrono::seconds(1);

// The module's state (the host bridge, the data folder, the deployment settings, the
// application) is the process's: one session at a time.
std::atomic<bool> sessionRunning{false};

}  // namespace

// What the app reported since the loop last took a batch. A set `frame` is what makes the batch
// due; the rest waits for it. Of several surface sizes only the latest is kept, while messages,
// touches and screenshots keep their order of arrival.
struct AppSession::Pending {
    std::optional<std::int64_t> frame;
    bool resumed = false;
    std::optional<glm::ivec2> surface;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<std::tuple<TouchAction, int, glm::vec2>> touches;
    std::vector<std::filesystem::path> screenshots;
};

AppSession::AppSession(SessionSettings given, std::shared_ptr<rt::HostBridge> host)
    : settings(std::move(given)), camera(std::make_shared<YuvCamera>()), pending(std::make_unique<Pending>())
{
    // The arguments are checked before the process-wide flag is claimed, so a bad one leaves
    // nothing to undo.
    if (settings.width <= 0 || settings.height <= 0)
        throw std::invalid_argument("the surface size " + std::to_string(settings.width) + " x " +
                                    std::to_string(settings.height) + " is not positive");
    const auto content = settings.filesDir / "content";
    if (!std::filesystem::is_regular_file(content / "Scenes/Main.scene.json"))
        throw std::invalid_argument("the files folder " + settings.filesDir.string() +
                                    " has no content/Scenes/Main.scene.json");
    // exchange() sets the flag and returns its old value in one step, so of two sessions made at
    // the same moment just one sees false and goes on.
    if (sessionRunning.exchange(true)) throw OrderError("start() while the module is already running; stop() it first");
    if (!settings.trace.empty()) {
        try {
            trace = std::make_unique<AppTrace>(settings.trace);
        } catch (...) {
            // A constructor that throws gets no destructor call, so the flag is given back by
            // hand; otherwise no later session could start.
            sessionRunning = false;
            throw;
        }
        host = trace->Watch(std::move(host));
    }
    rt::HostBridge::Install(std::move(host));
    loop = std::thread([this, content] { Run(content); });
    std::unique_lock guard(lock);
    // `loaded` means that loading is over, well or badly; loadError tells which.
    changed.wait(guard, [this] { return loaded; });
    if (!loadError.empty()) {
        guard.unlock();
        loop.join();
        // The traced bridge writes through `trace`, so it is uninstalled before the trace is
        // destroyed. The flag goes last, when the next session can no longer meet this one's
        // bridge.
        rt::HostBridge::Install(nullptr);
        trace.reset();
        sessionRunning = false;
        throw std::runtime_error(loadError);
    }
}

void AppSession::Stop()
{
    {
        std::lock_guard guard(lock);
        // Tested before Check(), which throws for a stopped session. This lets the destructor
        // follow an explicit Stop().
        if (stopped) return;
        Check();
        stopping = true;
        stopped = true;
    }
    changed.notify_all();
    // Joined with the lock released: the loop needs it to see `stopping` and to count the tick it
    // may still be running.
    loop.join();
    rt::HostBridge::Install(nullptr);
    trace.reset();
    sessionRunning = false;
}

AppSession::~AppSession() { Stop(); }

// The loop thread's whole life. The application, the web client and the detach guard are locals,
// so they are destroyed on this thread in reverse order, also when an exception unwinds them. A
// failure before `loaded` is set goes to the waiting constructor, a later one to the log.
void AppSession::Run(std::filesystem::path content)
{
    std::string error;
    try {
        rt::Application app(content);
        rt::PersistentData::SetFolder(settings.filesDir);
        // Just one of the two files is read: the app's own deploy.json replaces the content's as a
        // whole and is not merged with it.
        const auto ownSettings = settings.filesDir / "deploy.json";
        auto deploy = arhunt::DeploySettings::Read(
            std::filesystem::exists(ownSettings) ? ownSettings : content / "deploy.json", error);
        if (!deploy) throw std::invalid_argument("the deployment settings: " + error);
        arhunt::DeploySettings::Set(std::move(*deploy));
        rt::WebClient web(app);
        web.SetExtraCaFile(arhunt::DeploySettings::Current().caFile);
        if (trace) trace->WatchWeb(web, arhunt::DeploySettings::Current().trackingHost);
        // Whatever way the loop ends, the trace lets go of the application first.
        struct Detach {
            AppTrace* trace;
            ~Detach()
            {
                if (trace) trace->Detach();
            }
        } detach{trace.get()};
        // Sound, camera and screen size are set before LoadScene, so the scene finds them in place
        // when it loads.
        app.Service<rt::AudioOutput>().Use(settings.audio);
        app.Service<rt::ARSystem>().SetBackend(std::make_shared<rt::VisionBackend>(camera));
        app.screen().width = settings.width;
        app.screen().height = settings.height;
        app.LoadScene(rt::SceneData::FromJson(nlohmann::json::parse(std::ifstream(content / "Scenes/Main.scene.json"))));
        if (trace) trace->WatchModule(app);
        {
            // Set under the lock, so the constructor cannot test it, miss the notification and
            // then sleep on.
            std::lock_guard guard(lock);
            loaded = true;
        }
        changed.notify_all();
        RunFrames();
        return;
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::lock_guard guard(lock);
    if (!loaded) {
        loaded = true;
        loadError = "the module did not start: " + error;
    } else {
        rt::PlatformLog::Write(rt::LogType::Exception, "the frame loop stopped: " + error);
    }
    changed.notify_all();
}

// Each round takes a batch, applies it, ticks and draws the screenshots. The lock is held just for
// the swap and the count, so the app can queue for the next frame while the module works.
void AppSession::RunFrames()
{
    auto& app = rt::Application::Current();
    // The previous frame's time; none at the first frame and after a pause.
    std::int64_t previous = 0;
    bool hasPrevious = false;
    for (;;) {
        Pending taken;
        {
            std::unique_lock guard(lock);
            changed.wait(guard, [this] { return stopping || pending->frame; });
            // Stopping wins over a waiting frame: what is still pending is dropped without a tick.
            if (stopping) return;
            // Swapping with an empty Pending clears the whole batch at once, including `frame`,
            // which frees the slot a waiting Frame() needs.
            std::swap(taken, *pending);
        }
        changed.notify_all();
        if (taken.resumed) hasPrevious = false;
        // Applied before the touches, because their rows are flipped with the new height.
        if (taken.surface) {
            app.screen().width = taken.surface->x;
            app.screen().height = taken.surface->y;
        }
        for (auto& [method, argument] : taken.messages)
            app.PostHostMessage(kHostMessageObject, std::move(method), std::move(argument));
        // With a screen 1920 high, a touch at y 200 from the top becomes 1720 from the bottom.
        // Messages of the same batch are posted first, whatever the order in which the app sent
        // them.
        for (const auto& [action, pointer, at] : taken.touches) {
            // The app's views count rows from the top, the runtime's screen from the bottom.
            const glm::vec2 position{at.x, static_cast<float>(app.screen().height) - at.y};
            auto& input = rt::Input::Current();
            if (action == TouchAction::Down) input.Press(position, pointer);
            else if (action == TouchAction::Move) input.Move(position, pointer);
            else input.Release(position, pointer);
        }
        float dt = kNominalFrame;
        // The times are subtracted as integers, since a float would lose the small difference
        // between two large nanosecond counts. A gap of 20,000,000 ns gives 0.02 s; one of 2 s is
        // cut to a third of a second. If a frame was replaced before the loop took it, its time is
        // part of the next gap.
        if (hasPrevious) dt = std::min(kLongestFrame, static_cast<float>(*taken.frame - previous) * 1e-9f);
        previous = *taken.frame;
        hasPrevious = true;
        if (trace) trace->BeforeTick(app, dt);
        // A tick that throws a std::exception is logged and the loop goes on: its screenshots are
        // still taken and it still counts.
        try {
            app.Tick(dt);
        } catch (const std::exception& e) {
            rt::PlatformLog::Write(rt::LogType::Exception, std::string("frame: ") + e.what());
        }
        for (const auto& file : taken.screenshots) TakeScreenshot(file);
        // Counted after the screenshots, so once framesTicked() includes a frame, its pictures
        // have been written or their failure logged.
        std::lock_guard guard(lock);
        ++ticked;
    }
}

void AppSession::TakeScreenshot(const std::filesystem::path& file)
{
    auto& renderer = rt::Application::Current().Service<rt::Renderer>();
    std::string error;
    // The context is opened once and kept. If that fails, `drawing` stays false and the next
    // screenshot tries again.
    if (!drawing) {
        auto context = rt::EglHeadlessContext::Open(error);
        drawing = context && renderer.Use(std::move(context));
        if (!drawing) {
            rt::PlatformLog::Write(rt::LogType::Error, "screenshot " + file.string() + ": cannot draw: " +
                                                          (error.empty() ? "the renderer cannot run here" : error));
            return;
        }
    }
    const auto picture = renderer.Capture(rt::CaptureContent::WholeScreen);
    // A missing picture becomes an empty byte list, so the one test below covers both, and
    // `picture` may be dereferenced after it.
    const auto bytes = picture ? rt::EncodePng(*picture) : std::vector<std::uint8_t>{};
    if (bytes.empty() || !rt::Files::WriteAllBytesAtomic(file, bytes)) {
        rt::PlatformLog::Write(rt::LogType::Error, "screenshot " + file.string() + ": nothing drawn or not written");
        return;
    }
    if (trace)
        trace->Write("screenshot", {{"name", file.stem().string()},
                                    {"file", file.string()},
                                    {"width", picture->width},
                                    {"height", picture->height}});
}

// The loop's thread is refused because Stop() would join itself and Frame() would wait for the
// very loop it blocks. Calls that merely hand over data test `stopped` alone, so the module's host
// calls may make them from inside a tick.
void AppSession::Check() const
{
    if (stopped) throw OrderError("the module was stopped; start() it again");
    if (std::this_thread::get_id() == loop.get_id())
        throw OrderError("called from inside the module's frame loop; call it from the app's threads");
}

void AppSession::SurfaceChanged(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("the surface size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is not positive");
    std::lock_guard guard(lock);
    Check();
    pending->surface = glm::ivec2(width, height);
}

void AppSession::Frame(std::int64_t nanos)
{
    std::unique_lock guard(lock);
    Check();
    if (paused) throw OrderError("frame() while the module is paused; resume() it first");
    // Times must rise strictly, which keeps the loop's dt above zero. Resume() clears lastFrame,
    // so the clock may start again from any value.
    if (lastFrame && nanos <= *lastFrame)
        throw std::invalid_argument("the frame time " + std::to_string(nanos) + " ns does not come after the previous " +
                                    std::to_string(*lastFrame) + " ns");
    // Stored before the wait, which releases the lock: a second thread's frame is then compared
    // with this one.
    lastFrame = nanos;
    changed.wait_for(guard, kFrameWait, [this] { return stopping || !pending->frame; });
    // After a timeout this overwrites the untaken time. The messages, touches and screenshots
    // queued with it stay and go with the new one.
    pending->frame = nanos;
    guard.unlock();
    changed.notify_all();
}

void AppSession::SendMessage(std::string method, std::string argument)
{
    if (method.empty()) throw std::invalid_argument("the message has no name");
    std::lock_guard guard(lock);
    if (stopped) throw OrderError("the module was stopped; start() it again");
    pending->messages.emplace_back(std::move(method), std::move(argument));
}

void AppSession::CameraFrame(std::span<const std::uint8_t> yuv, int width, int height, int rowStride)
{
    if (auto problem = YuvCamera::SizeProblem(yuv.size(), width, height, rowStride); !problem.empty())
        throw std::invalid_argument(problem);
    {
        // The lock covers just the test. The picture is copied under the camera's own lock, so a
        // large copy does not hold up the loop or other calls.
        std::lock_guard guard(lock);
        if (stopped) throw OrderError("the module was stopped; start() it again");
    }
    camera->Put(yuv, width, height, rowStride);
}

void AppSession::DevicePose(const rt::Pose& pose)
{
    if (auto problem = YuvCamera::PoseProblem(pose); !problem.empty()) throw std::invalid_argument(problem);
    {
        std::lock_guard guard(lock);
        if (stopped) throw OrderError("the module was stopped; start() it again");
    }
    camera->SetDevicePose(pose);
}

void AppSession::Touch(TouchAction action, int pointerId, float x, float y)
{
    if (action != TouchAction::Down && action != TouchAction::Move && action != TouchAction::Up)
        throw std::invalid_argument("the touch action " + std::to_string(static_cast<int>(action)) +
                                    " is none of down (0), move (1) and up (2)");
    if (pointerId < 0) throw std::invalid_argument("the pointer id " + std::to_string(pointerId) + " is negative");
    std::lock_guard guard(lock);
    if (stopped) throw OrderError("the module was stopped; start() it again");
    pending->touches.emplace_back(action, pointerId, glm::vec2(x, y));
}

void AppSession::Pause()
{
    std::lock_guard guard(lock);
    Check();
    if (paused) throw OrderError("pause() while the module is already paused");
    // The loop is not told: it merely gets no new frames. A frame handed over earlier still ticks,
    // and what is queued now waits for the first frame after Resume().
    paused = true;
}

void AppSession::Resume()
{
    std::lock_guard guard(lock);
    Check();
    if (!paused) throw OrderError("resume() while the module is not paused");
    paused = false;
    // Two clocks start afresh: `resumed` makes the loop forget its previous time, and clearing
    // lastFrame does the same for the check in Frame().
    pending->resumed = true;
    lastFrame.reset();
}

void AppSession::Screenshot(std::filesystem::path file)
{
    if (file.empty() || !file.has_filename()) throw std::invalid_argument("the screenshot has no file name");
    std::lock_guard guard(lock);
    Check();
    pending->screenshots.push_back(std::move(file));
}

std::int64_t AppSession::framesTicked() const
{
    std::lock_guard guard(lock);
    return ticked;
}

}  // namespace app
