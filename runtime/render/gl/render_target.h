// The framebuffer object every frame is drawn into: an RGBA colour texture and a depth
// buffer of the screen's size. Captures read it back; a window is shown a copy of it.
#pragma once

#include <GLES3/gl3.h>

#include <memory>

#include <glm/glm.hpp>

namespace rt {

class Texture;

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds the target for drawing at `size`, remade when the size changed. False if the GL
    // refuses the framebuffer.
    bool Bind(glm::ivec2 size);
    glm::ivec2 size() const { return extent; }
    GLuint colorTexture() const { return color; }

    // The pixels drawn, rows from the top (as textures hold them). Waits for the GL.
    std::shared_ptr<Texture> ReadBack() const;
    // Copies the picture into the default framebuffer of `windowSize`, scaled to fit.
    void BlitToWindow(glm::ivec2 windowSize) const;

private:
    void Release();

    glm::ivec2 extent{0};
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
};

}  // namespace rt
