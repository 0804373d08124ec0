// Runs a scenario's steps against a running application: waits run frames, the other steps act
// between frames (a tap is delivered at the next frame). A step that cannot be done is written
// to the platform log as "scenario step N: ..." and the run goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop/scenario.h"
#include "runtime/core/application.h"

namespace desktop {

class ScenarioRunner {
public:
    // `frame` runs one frame of the application.
    ScenarioRunner(rt::Application& app, float dt, std::function<void()> frame)
        : app(app), dt(dt), frame(std::move(frame))
    {
    }

    // Runs every step and then one more frame; returns how many steps failed.
    int Run(const std::vector<ScenarioStep>& steps);

private:
    void Do(const ScenarioStep& step);
    void TapElement(const std::string& path);
    void TapObject(const std::string& name);
    void TapAt(glm::vec2 point);

    rt::Application& app;
    float dt;
    std::function<void()> frame;
};

}  // namespace desktop
