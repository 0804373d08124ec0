// How arhunt-sim draws (docs/render.md): headless on a surfaceless EGL display, or in a
// window that shows every frame in real time; and the screenshots that scenario steps take.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "desktop/sim_options.h"

namespace rt {
class Application;
class Texture;
}

namespace desktop {

class SdlWindow;

class SimDrawing {
public:
    struct Screenshot {
        std::filesystem::path file;
        int width = 0, height = 0;
    };

    // Gives the application's renderer a context: a window with options.window, headless
    // otherwise (drawing every frame with options.draw). Null, with `error`, if it cannot.
    static std::unique_ptr<SimDrawing> Open(rt::Application& app, const SimOptions& options, std::string& error);

    // Whether frames may still run: false once the window has been closed.
    bool open() const { return windowOpen; }
    // After each frame: the window's events, and the wait that keeps frames to real time.
    void AfterFrame();
    // The window's right-button drag since the last call, in pixels (none headless).
    glm::vec2 TakeLook();
    // Shows a line of the run's status in the window's title (nothing headless).
    void ShowStatus(const std::string& line);
    // Draws the screen as it is and writes it as out/NAME.png; throws std::runtime_error if
    // nothing can be drawn or written.
    Screenshot Take(const std::string& name);

private:
    SimDrawing(rt::Application& app, SdlWindow* window, std::filesystem::path out, float dt)
        : app(app), window(window), out(std::move(out)), frameTime(dt)
    {
    }

    rt::Application& app;
    SdlWindow* window;  // owned by the renderer; null when headless
    std::filesystem::path out;
    std::chrono::duration<float> frameTime;
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
    bool windowOpen = true;
};

}  // namespace desktop
