// Runs a scenario's steps against a running application: waits run frames, the other steps act
// between frames (a tap is delivered at the next frame). A step that cannot be done is written
// to the platform log as "scenario step N: ..." and the run goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop/scenario.h"
#include "tracing/trace_watch.h"
#include "runtime/ar/simulated_camera.h"
#include "runtime/core/application.h"

namespace desktop {

class ScenarioRunner {
public:
    // Sends a host message the way the host does; throws if it cannot.
    using MessageSender = std::function<void(const std::string& object, const std::string& method,
                                             const std::string& argument)>;

    // `frame` runs one frame of the application; `sendMessage` carries the message steps.
    // `watch` sees the trace for the until steps, `camera` is where pictures are shown; without
    // them those steps fail.
    ScenarioRunner(rt::Application& app, float dt, std::function<void()> frame, MessageSender sendMessage,
                   tracing::TraceWatch* watch = nullptr, rt::SimulatedCamera* camera = nullptr)
        : app(app),
          dt(dt),
          frame(std::move(frame)),
          sendMessage(std::move(sendMessage)),
          watch(watch),
          camera(camera)
    {
    }

    // Takes the screenshot of a "screenshot" step; throws if it cannot. Without one those steps fail.
    using ScreenshotTaker = std::function<void(const std::string& name)>;
    void SetScreenshotTaker(ScreenshotTaker taker) { takeScreenshot = std::move(taker); }

    // Runs every step and then one more frame; returns how many steps failed.
    int Run(const std::vector<ScenarioStep>& steps);

private:
    void Do(const ScenarioStep& step);
    void TapElement(const std::string& path);
    void TapObject(const std::string& name);
    void TapAt(glm::vec2 point);
    void RunUntil(const ScenarioStep& step);
    void ShowPicture(const ScenarioStep& step);

    rt::Application& app;
    float dt;
    std::function<void()> frame;
    MessageSender sendMessage;
    ScreenshotTaker takeScreenshot;
    tracing::TraceWatch* watch;
    rt::SimulatedCamera* camera;
};

}  // namespace desktop
