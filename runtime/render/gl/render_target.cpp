/*
 * Owns an offscreen framebuffer that frames are drawn into, then read back to memory or copied to
 * the window. Bind makes the GL objects on first use and again when the size changes; ReadBack and
 * BlitToWindow work on what the last successful Bind made, and return early if there is nothing.
 * Every call that touches GL, the destructor's included, needs the owning context current.
 */
#include "runtime/render/gl/render_target.h"

#include <cstring>

#include "runtime/assets/texture.h"
#include "runtime/render/graphics_context.h"

namespace rt {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release()
{
    // GL ignores the name 0 when deleting, so this also works on a target that was never made. The
    // zeroes below make the next Bind build a new one.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
    extent = glm::ivec2(0);
}

bool RenderTarget::Bind(glm::ivec2 size)
{
    if (size != extent || framebuffer == 0) {
        Release();
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // Releasing the incomplete target sets framebuffer back to 0, so the next Bind tries again
        // instead of using it.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Release();
            return false;
        }
        extent = size;
    }
    // Done even when nothing was remade, since BlitToWindow leaves the window's framebuffer bound
    // for drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, extent.x, extent.y);
    return true;
}

std::shared_ptr<Texture> RenderTarget::ReadBack() const
{
    if (framebuffer == 0) return nullptr;
    auto picture = std::make_shared<Texture>();
    picture->width = extent.x;
    picture->height = extent.y;
    const std::size_t row = static_cast<std::size_t>(extent.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(extent.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, extent.x, extent.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture->pixels.resize(bottomUp.size());
    // GL returns the bottom row first, so the rows are reversed: with a height of 3, row 0 comes
    // from row 2.
    for (int y = 0; y < extent.y; ++y)
        std::memcpy(picture->pixels.data() + row * static_cast<std::size_t>(y),
                    bottomUp.data() + row * static_cast<std::size_t>(extent.y - 1 - y), row);
    return picture;
}

void RenderTarget::BlitToWindow(glm::ivec2 windowSize) const
{
    if (framebuffer == 0 || windowSize.x <= 0 || windowSize.y <= 0) return;
    const WindowViewport shown = FitPicture(extent, windowSize);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowSize.x, windowSize.y);
    glClearColor(0, 0, 0, 1);
    // Clears the whole window, so any part the picture does not cover is black.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The blit takes opposite corners, not a size, hence origin plus size.
    glBlitFramebuffer(0, 0, extent.x, extent.y, shown.origin.x, shown.origin.y,
                      shown.origin.x + shown.size.x, shown.origin.y + shown.size.y,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

}  // namespace rt
