// The desktop host's window (SDL2): an OpenGL ES 3 context whose frames the renderer shows,
// and the mouse as the pointer: a press, drag and release in the window become the same on the
// screen point it shows.
#pragma once

#include <memory>
#include <string>

#include "runtime/draw/graphics_context.h"

struct SDL_Window;

namespace rt {
class Input;
}

namespace desktop {

class SdlWindow final : public rt::GraphicsContext {
public:
    // Null with `error` saying why when no window or no ES 3 context can be had.
    // With `untilClosed` a window that no display can show (SDL's offscreen or dummy driver) is
    // refused, since nobody could close it.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, glm::ivec2 size, bool untilClosed, std::string& error);
    ~SdlWindow() override;

    void MakeCurrent() override;
    bool HasWindow() const override { return true; }
    glm::ivec2 WindowSize() const override;
    void Present() override;

    // Handles the events that came; the left mouse button goes to `input` as points of a screen
    // of `screenSize` pixels, drags with the right button add up as a look (TakeLook). False
    // once the window has been closed.
    bool PumpEvents(glm::ivec2 screenSize, rt::Input& input);
    // The right-button drag since the last call, in window pixels (x right, y down).
    glm::vec2 TakeLook();
    void SetTitle(const std::string& title);

private:
    SdlWindow(SDL_Window* window, void* context) : window(window), context(context) {}
    glm::vec2 ScreenPoint(int x, int y, glm::ivec2 screenSize) const;

    SDL_Window* window;
    void* context;
    glm::vec2 look{0.0f};
};

}  // namespace desktop
