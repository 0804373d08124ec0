/*
 * Owns the offscreen framebuffers of a frame and moves the picture out of them. The order is Bind,
 * drawing, Resolve, then ReadBack or BlitToWindow, which both read the resolved picture. With more
 * than one sample there are two framebuffers, a multisampled one to draw into and a plain one over
 * the texture; otherwise both names are the same and Resolve has nothing to do.
 */
#include "runtime/draw/gl/render_target.h"

#include <algorithm>
#include <cstring>

#include "runtime/assets/texture.h"
#include "runtime/draw/graphics_context.h"

namespace rt {

RenderTarget::RenderTarget(int wanted)
{
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // With a limit of 4, a wish for 8 gives 4 and a wish for 0 gives 1. The inner max keeps the
    // range valid for std::clamp.
    samples = std::clamp(wanted, 1, std::max(most, 1));
}

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release()
{
    // Without samples both names are one framebuffer, deleted just once by the next line. The GL
    // ignores the name 0, so a half-made target can be released as well.
    if (drawFramebuffer != pictureFramebuffer) glDeleteFramebuffers(1, &drawFramebuffer);
    glDeleteFramebuffers(1, &pictureFramebuffer);
    glDeleteTextures(1, &picture);
    glDeleteRenderbuffers(1, &sampledColor);
    glDeleteRenderbuffers(1, &depth);
    drawFramebuffer = pictureFramebuffer = picture = sampledColor = depth = 0;
    extent = glm::ivec2(0);
}

bool RenderTarget::Make(glm::ivec2 size)
{
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &pictureFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
    if (samples > 1) {
        glGenRenderbuffers(1, &sampledColor);
        glBindRenderbuffer(GL_RENDERBUFFER, sampledColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glGenFramebuffers(1, &drawFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sampledColor);
    } else {
        // Either branch leaves the framebuffer that frames are drawn into bound, so the depth
        // buffer below is attached to that one.
        drawFramebuffer = pictureFramebuffer;
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Colour and depth must have the same number of samples or the framebuffer is incomplete; 0
    // asks for plain storage, matching the texture.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool drawable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
    return drawable && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool RenderTarget::Bind(glm::ivec2 size)
{
    // The second test covers a first call with size 0 x 0, which equals the initial extent. A
    // failed Make leaves everything at 0, so the next call tries again.
    if (size != extent || drawFramebuffer == 0) {
        Release();
        if (!Make(size)) {
            Release();
            return false;
        }
        extent = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    glViewport(0, 0, extent.x, extent.y);
    return true;
}

void RenderTarget::Resolve() const
{
    if (drawFramebuffer == pictureFramebuffer) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, pictureFramebuffer);
    // A multisampled source may not be scaled or shifted, so both rectangles are the same.
    glBlitFramebuffer(0, 0, extent.x, extent.y, 0, 0, extent.x, extent.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

std::shared_ptr<Texture> RenderTarget::ReadBack() const
{
    if (pictureFramebuffer == 0) return nullptr;
    auto picture = std::make_shared<Texture>();
    picture->width = extent.x;
    picture->height = extent.y;
    const std::size_t row = static_cast<std::size_t>(extent.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(extent.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, extent.x, extent.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture->pixels.resize(bottomUp.size());
    // The GL delivers the bottom row first. With a height of 3, row 0 is taken from row 2, row 1
    // from row 1 and row 2 from row 0.
    for (int y = 0; y < extent.y; ++y)
        std::memcpy(picture->pixels.data() + row * static_cast<std::size_t>(y),
                    bottomUp.data() + row * static_cast<std::size_t>(extent.y - 1 - y), row);
    return picture;
}

void RenderTarget::BlitToWindow(glm::ivec2 windowSize) const
{
    if (pictureFramebuffer == 0 || windowSize.x <= 0 || windowSize.y <= 0) return;
    const WindowViewport shown = FitPicture(extent, windowSize);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glClearColor(0, 0, 0, 1);
    // The whole window is cleared, so parts the fitted picture does not cover are black and not
    // left over from earlier.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer);
    // Scaling is allowed here because the source is the resolved framebuffer, which has no
    // samples.
    glBlitFramebuffer(0, 0, extent.x, extent.y, shown.origin.x, shown.origin.y,
                      shown.origin.x + shown.size.x, shown.origin.y + shown.size.y,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

}  // namespace rt
