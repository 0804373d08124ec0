// The framebuffer every frame is drawn into: colour and depth of the screen's size, with
// multisampling (the models' edges smoothed), resolved into an RGBA texture when the frame
// is done. Captures read the texture back; a window is shown a copy of it.
#pragma once

#include <GLES3/gl3.h>

#include <memory>

#include <glm/glm.hpp>

namespace rt {

class Texture;

class RenderTarget {
public:
    // `samples` per pixel (1: none), at most what the GL offers.
    explicit RenderTarget(int samples);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds the target for drawing at `size`, remade when the size changed. False if the GL
    // refuses the framebuffer.
    bool Bind(glm::ivec2 size);
    // Makes what was drawn the picture (the samples averaged into the texture).
    void Resolve() const;

    // The picture, rows from the top (as textures hold them). Waits for the GL.
    std::shared_ptr<Texture> ReadBack() const;
    // Copies the picture into the default framebuffer of `windowSize`, scaled to fit.
    void BlitToWindow(glm::ivec2 windowSize) const;

private:
    bool Make(glm::ivec2 size);
    void Release();

    int samples;
    glm::ivec2 extent{0};
    GLuint drawFramebuffer = 0;     // what frames are drawn into
    GLuint pictureFramebuffer = 0;  // the resolved picture (the same as drawFramebuffer without samples)
    GLuint picture = 0;
    GLuint sampledColor = 0;
    GLuint depth = 0;
};

}  // namespace rt
