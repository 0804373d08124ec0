/*
 * Keeps one GL texture per picture, keyed by the picture's address. An entry holds only a weak
 * pointer, so the cache does not keep pictures alive, and ReleaseUnused has to be called now and
 * then to free the textures of those that went. Every path that uploads or deletes needs the GL
 * context current, the destructor included.
 */
#include "runtime/draw/gl/texture_cache.h"

#include "runtime/assets/texture.h"

namespace rt {

TextureCache::~TextureCache()
{
    for (auto& [key, entry] : entries) glDeleteTextures(1, &entry.name);
}

GLuint TextureCache::Get(const std::shared_ptr<const Texture>& texture)
{
    auto it = entries.find(texture.get());
    // The same address held by a new texture after the old one went: upload again.
    if (it != entries.end() && it->second.texture.lock() != texture) {
        glDeleteTextures(1, &it->second.name);
        entries.erase(it);
        it = entries.end();
    }
    if (it != entries.end()) return it->second.name;
    // The upload reads width * height * 4 bytes, so a 2x2 picture must hold exactly 16. A mismatch
    // is not cached and is checked again on the next call.
    if (texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() != static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4)
        return 0;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entries.emplace(texture.get(), Entry{texture, name});
    return name;
}

void TextureCache::ReleaseUnused()
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rt
