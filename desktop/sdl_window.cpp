#include "desktop/sdl_window.h"

#include <SDL.h>

#include "runtime/input/input.h"

namespace desktop {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, glm::ivec2 size, bool untilClosed, std::string& error)
{
    // EGL on X11 as well, so the context is the same kind the headless renderer uses.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video does not start: ") + SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; a window there that is to
    // stay until it is closed could never be seen or closed, and the run would never end.
    if (const std::string driver = SDL_GetCurrentVideoDriver(); untilClosed && (driver == "offscreen" || driver == "dummy")) {
        SDL_Quit();
        error = "no display can show a window (SDL has only its " + driver + " driver; is DISPLAY or WAYLAND_DISPLAY set?)";
        return nullptr;
    }
    // Loaded for the rest of the run: the driver is never unloaded under code that may still
    // hold its allocations (a later window would load it again anyway).
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("no OpenGL ES library for windows: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL ES 3 context in the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);  // the host paces frames itself
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, context));
}

SdlWindow::~SdlWindow()
{
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

void SdlWindow::MakeCurrent() { SDL_GL_MakeCurrent(window, context); }

glm::ivec2 SdlWindow::WindowSize() const
{
    glm::ivec2 size(0);
    SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

void SdlWindow::Present() { SDL_GL_SwapWindow(window); }

glm::vec2 SdlWindow::ScreenPoint(int x, int y, glm::ivec2 screenSize) const
{
    // Window points to drawable pixels (they differ on high-density displays), then into the
    // picture's place in the window; screen points have their origin at the bottom left.
    glm::ivec2 points(0);
    SDL_GetWindowSize(window, &points.x, &points.y);
    const glm::ivec2 pixels = WindowSize();
    const glm::vec2 scale = glm::vec2(pixels) / glm::max(glm::vec2(points), glm::vec2(1.0f));
    const rt::WindowViewport shown = rt::FitPicture(screenSize, pixels);
    const glm::vec2 at(static_cast<float>(x) * scale.x - static_cast<float>(shown.origin.x),
                       static_cast<float>(y) * scale.y - static_cast<float>(shown.origin.y));
    const glm::vec2 fraction = at / glm::max(glm::vec2(shown.size), glm::vec2(1.0f));
    return {fraction.x * static_cast<float>(screenSize.x), (1.0f - fraction.y) * static_cast<float>(screenSize.y)};
}

bool SdlWindow::PumpEvents(glm::ivec2 screenSize, rt::Input& input)
{
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) input.Press(ScreenPoint(event.button.x, event.button.y, screenSize));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.state & SDL_BUTTON_LMASK) input.Move(ScreenPoint(event.motion.x, event.motion.y, screenSize));
            if (event.motion.state & SDL_BUTTON_RMASK) look += glm::vec2(event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) input.Release(ScreenPoint(event.button.x, event.button.y, screenSize));
            break;
        default:
            break;
        }
    }
    return open;
}

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }

glm::vec2 SdlWindow::TakeLook()
{
    const glm::vec2 taken = look;
    look = glm::vec2(0.0f);
    return taken;
}

}  // namespace desktop
