/*
 * Gives the renderer somewhere to draw, paces the frames of a windowed run and writes screenshots
 * as PNG files. Open creates the context and passes it to the renderer, which then owns it;
 * SimDrawing keeps only a plain pointer to the window, so the renderer must hold on to that
 * context while the SimDrawing is in use. Headless, that pointer is null and AfterFrame returns
 * without waiting.
 */
#include "desktop/sim_drawing.h"

#include <stdexcept>
#include <thread>

#include "desktop/sdl_window.h"
#include "runtime/assets/texture.h"
#include "runtime/core/application.h"
#include "runtime/device/files.h"
#include "runtime/draw/gl/egl_context.h"
#include "runtime/draw/renderer.h"
#include "runtime/input/input.h"

namespace desktop {

std::unique_ptr<SimDrawing> SimDrawing::Open(rt::Application& app, const SimOptions& options, std::string& error)
{
    std::unique_ptr<rt::GraphicsContext> context;
    SdlWindow* window = nullptr;
    if (options.window) {
        // Half the screen's size fits a desktop monitor; the window can be resized.
        auto opened = SdlWindow::Open("arhunt", {app.screen().width / 2, app.screen().height / 2}, !options.framesGiven, error);
        // The pointer is taken before ownership moves on; if opening failed, both are null and the
        // check below returns.
        window = opened.get();
        context = std::move(opened);
    } else {
        context = rt::EglHeadlessContext::Open(error);
    }
    if (!context) return nullptr;
    rt::Renderer& renderer = app.Service<rt::Renderer>();
    if (!renderer.Use(std::move(context))) {
        error = "the renderer cannot run on this OpenGL ES (see the log)";
        return nullptr;
    }
    renderer.SetDrawEveryFrame(options.draw);
    if (!rt::Files::CreateDirectory(options.out)) {
        error = "cannot create the screenshot folder " + options.out.string();
        // The renderer already holds the context, so it is told to let go of it before Open
        // reports failure.
        renderer.Use(nullptr);
        return nullptr;
    }
    return std::unique_ptr<SimDrawing>(new SimDrawing(app, window, options.out, options.dt));
}

void SimDrawing::AfterFrame()
{
    if (!window) return;
    // PumpEvents stands first so that events are still handled after a close; the && keeps
    // `windowOpen` false from then on.
    windowOpen = window->PumpEvents({app.screen().width, app.screen().height}, rt::Input::Current()) && windowOpen;
    // Deadlines build on the previous one, not on the present time, so the sleep covers only what
    // the frame left over.
    nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
    const auto now = std::chrono::steady_clock::now();
    // A frame that ran late is not made up for by rushing the next ones.
    if (nextFrame < now) nextFrame = now;
    std::this_thread::sleep_until(nextFrame);
}

void SimDrawing::ShowStatus(const std::string& line)
{
    if (window) window->SetTitle("arhunt-sim: " + line);
}

glm::vec2 SimDrawing::TakeLook() { return window ? window->TakeLook() : glm::vec2(0.0f); }

SimDrawing::Screenshot SimDrawing::Take(const std::string& name)
{
    const auto picture = app.Service<rt::Renderer>().Capture(rt::CaptureContent::WholeScreen);
    if (!picture) throw std::runtime_error("screenshot " + name + ": nothing was drawn");
    const auto bytes = rt::EncodePng(*picture);
    // IsPictureName keeps slashes out of scenario names, so this join stays inside `out`.
    const std::filesystem::path file = out / (name + ".png");
    // An empty result is refused before the write, so no empty file is made.
    if (bytes.empty() || !rt::Files::WriteAllBytesAtomic(file, bytes))
        throw std::runtime_error("screenshot " + name + ": cannot write " + file.string());
    return {file, picture->width, picture->height};
}

}  // namespace desktop
