/*
 * Plays a list of scenario steps against the application. Run hands each step to Do, which picks
 * the action by the step's kind; a step fails by throwing, and Run logs and counts the failure and
 * goes on. Virtual time passes only when `frame` is called, so waits and untils turn their seconds
 * into a number of frames of `dt` each. The taps on elements and objects first work out a screen
 * point and then share TapAt.
 */
#include "desktop/scenario_runner.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <stdexcept>

#include "desktop/room_steps.h"
#include "module/frame/commands.h"
#include "module/services/capture_screenshot_mgr.h"
#include "module/ui/event_json.h"
#include "runtime/assets/texture.h"
#include "runtime/core/platform_log.h"
#include "runtime/input/input.h"
#include "runtime/render/camera.h"
#include "runtime/ui/rect_transform.h"

namespace desktop {
namespace {

// Runs the game command of that class name, as the host or a screen of the module would.
void ExcuteCommand(const std::string& name)
{
    // Names are compared exactly, case included; one that is not listed throws and so counts as a
    // failed step.
    if (name == "GameStartCommand") return arhunt::GameStartCommand().Excute();
    if (name == "GameCloseCommand") return arhunt::GameCloseCommand().Excute();
    if (name == "TimesStartCommand") return arhunt::TimesStartCommand().Excute();
    if (name == "TimesUpCommand") return arhunt::TimesUpCommand().Excute();
    if (name == "EnterDoorCommand") return arhunt::EnterDoorCommand().Excute();
    if (name == "OutDoorCommand") return arhunt::OutDoorCommand().Excute();
    throw std::runtime_error("no game command " + name);
}

}  // namespace

int ScenarioRunner::Run(const std::vector<ScenarioStep>& steps)
{
    int failed = 0;
    for (const auto& step : steps) {
        try {
            Do(step);
        } catch (const std::exception& e) {
            ++failed;
            rt::PlatformLog::Write(rt::LogType::Error, "scenario step " + std::to_string(step.line) + ": " + e.what());
        }
    }
    // Without this frame, a tap made by the last step would never be delivered.
    frame();
    return failed;
}

void ScenarioRunner::Do(const ScenarioStep& step)
{
    switch (step.kind) {
    // For example, a wait of 0.01 s at 1/60 s a frame is 0.6 frames and rounds up to 1, while a
    // wait of 0 s gives 0 and runs none.
    case ScenarioStep::Kind::Wait: {
        // The small allowance keeps 1.0 s at 1/60 s a frame to 60 frames despite rounding.
        const auto frames = static_cast<long>(std::ceil(step.seconds / dt - 1e-3f));
        for (long i = 0; i < frames; ++i) frame();
        break;
    }
    case ScenarioStep::Kind::Message:
        sendMessage(step.object, step.method, step.text);
        break;
    case ScenarioStep::Kind::Tap:
        TapAt(step.point);
        break;
    case ScenarioStep::Kind::TapUI:
        TapElement(step.text);
        break;
    case ScenarioStep::Kind::TapObject:
        TapObject(step.text);
        break;
    case ScenarioStep::Kind::Raise:
        arhunt::RaiseFromJson(step.text, step.args);
        break;
    case ScenarioStep::Kind::Command:
        ExcuteCommand(step.text);
        break;
    case ScenarioStep::Kind::Capture: {
        // The scene's screenshot service, or a whole-screen one made for the step.
        auto* service = app.FindObjectOfType<arhunt::CaptureScreenshotMgr>();
        // `isUi` is set only on a service made here; one found in the scene keeps its own setting.
        if (!service) {
            service = app.CreateObject("CaptureScreenshot")->AddComponent<arhunt::CaptureScreenshotMgr>();
            service->isUi = true;
        }
        service->CaptureScreenshot(step.text);
        break;
    }
    case ScenarioStep::Kind::Screenshot:
        // Calling an empty std::function would throw std::bad_function_call, whose message would
        // not tell the reader of the log which screenshot failed.
        if (!takeScreenshot) throw std::runtime_error("nothing is drawn: no screenshot " + step.text);
        takeScreenshot(step.text);
        break;
    case ScenarioStep::Kind::Until:
        RunUntil(step);
        break;
    case ScenarioStep::Kind::ShowPicture:
        ShowPicture(step);
        break;
    case ScenarioStep::Kind::Room:
        RunRoomStep(step, camera, dt, frame);
        break;
    }
}

void ScenarioRunner::ShowPicture(const ScenarioStep& step)
{
    if (!camera) throw std::runtime_error("no simulated camera to show a picture to (--no-ar)");
    const auto picture = rt::Texture::Load(step.text);
    // Upright before the device, facing it: the picture's face (local y) towards the device,
    // its top (local z) up.
    const rt::Pose device = camera->devicePose;
    // The device looks along its local +z. Turning by -90 degrees about x takes the picture's y
    // axis (0, 1, 0) to (0, 0, -1), back towards the device, and its z axis (0, 0, 1) to (0, 1,
    // 0), the device's up. Multiplying by the device's rotation on the left carries this into the
    // world, so the picture also follows a tilted device.
    const glm::quat facing = device.rotation * glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
    camera->Place(*picture, {device.position + device.rotation * glm::vec3(0, 0, step.point.x), facing}, step.point.y);
}

void ScenarioRunner::RunUntil(const ScenarioStep& step)
{
    if (!watch) throw std::runtime_error("until needs the trace (--trace FILE)");
    // The expectation has to be set before the frames run, or Seen() would not be asking about
    // this step's line.
    watch->Expect(step.args);
    // Same rounding as for a wait: the default 10 s at 1/60 s a frame allows at most 600 frames.
    const auto frames = static_cast<long>(std::ceil(step.seconds / dt - 1e-3f));
    for (long i = 0; i < frames; ++i) {
        // Asked before each frame, so no further frame runs once the line has come.
        if (watch->Seen()) return;
        frame();
    }
    // The loop does not ask again after its last frame, so a line written in that frame is caught
    // here.
    if (!watch->Seen()) throw std::runtime_error("no trace line " + step.args.dump() + " within " +
                                                 std::to_string(step.seconds) + " s");
}

void ScenarioRunner::TapElement(const std::string& path)
{
    // "Menu/Panel/Button" is split at the first slash: "Menu" is looked up in the application and
    // "Panel/Button" below it. Without a slash, `slash` is npos, substr takes the whole path, and
    // the window itself is the element.
    const auto slash = path.find('/');
    rt::SceneObject* window = app.FindObject(path.substr(0, slash));
    rt::SceneObject* element = window && slash != std::string::npos ? window->Find(path.substr(slash + 1)) : window;
    // Covers a missing window, a missing child, and an element that is hidden itself or through a
    // parent.
    if (!element || !element->activeInHierarchy()) throw std::runtime_error("no element shown at " + path);
    TapAt(rt::RectTransform::ScreenRectOf(*element).center());
}

void ScenarioRunner::TapObject(const std::string& name)
{
    const rt::SceneObject* object = app.FindObject(name);
    if (!object) throw std::runtime_error("no active object named " + name);
    // This local hides the member of the same name: the scene's main camera does the projection
    // here, not the simulated device camera.
    const rt::Camera* camera = rt::Camera::Main();
    if (!camera) throw std::runtime_error("no main camera to see " + name + " through");
    // The tap aims at the object's position, not at the middle of its visible shape.
    const glm::vec3 seen = camera->WorldToScreenPoint(object->transform().position());
    // A z of zero or less means the point is not in front of the camera. It has to be tested as
    // well, because a point behind the camera can still project to x and y within the screen.
    const bool onScreen = seen.z > 0 && seen.x >= 0 && seen.y >= 0 && seen.x <= static_cast<float>(app.screen().width) &&
                          seen.y <= static_cast<float>(app.screen().height);
    if (!onScreen) throw std::runtime_error(name + " is not on screen");
    TapAt(glm::vec2(seen));
}

void ScenarioRunner::TapAt(glm::vec2 point)
{
    // Both calls come before the next frame, so no frame passes with the pointer held down.
    rt::Input::Current().Press(point);
    rt::Input::Current().Release(point);
}

}  // namespace desktop
