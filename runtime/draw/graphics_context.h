// Where the renderer's OpenGL ES 3 context lives: a headless EGL display (gl/egl_context.h)
// or a window of the host. The renderer always draws into a framebuffer object of the
// screen's size; a window then shows that picture.
#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace rt {

// Where a picture is shown in a window: scaled to fit with its aspect, centred, bars around it.
struct WindowViewport {
    glm::ivec2 origin{0};
    glm::ivec2 size{0};
};

inline WindowViewport FitPicture(glm::ivec2 picture, glm::ivec2 window)
{
    if (picture.x <= 0 || picture.y <= 0) return {};
    const float scale = std::min(static_cast<float>(window.x) / static_cast<float>(picture.x),
                                 static_cast<float>(window.y) / static_cast<float>(picture.y));
    const glm::ivec2 shown(glm::vec2(picture) * scale);
    return {(window - shown) / 2, shown};
}

class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;
    // Makes the context current on the calling (main) thread.
    virtual void MakeCurrent() = 0;
    // Whether there is a window to show frames in.
    virtual bool HasWindow() const = 0;
    // The window's drawable size in pixels (zero when headless).
    virtual glm::ivec2 WindowSize() const = 0;
    // Shows what was drawn into the default framebuffer.
    virtual void Present() = 0;
};

}  // namespace rt
