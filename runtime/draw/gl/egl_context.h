// A headless OpenGL ES 3 context on Mesa's surfaceless EGL platform: no window, no display
// server; the renderer draws into framebuffer objects.
#pragma once

#include <memory>
#include <string>

#include "runtime/draw/graphics_context.h"

namespace rt {

class EglHeadlessContext final : public GraphicsContext {
public:
    // Null with `error` saying why when EGL or an ES 3 context cannot be had.
    static std::unique_ptr<EglHeadlessContext> Open(std::string& error);
    ~EglHeadlessContext() override;

    void MakeCurrent() override;
    bool HasWindow() const override { return false; }
    glm::ivec2 WindowSize() const override { return glm::ivec2(0); }
    void Present() override {}

private:
    EglHeadlessContext(void* display, void* context) : display(display), context(context) {}
    void* display;
    void* context;
};

}  // namespace rt
