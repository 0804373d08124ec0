// GL textures of pictures (sprites of image elements), uploaded once per texture and kept
// while the texture lives: found by the texture's identity, released once it is gone.
#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <memory>

namespace rt {

class Texture;

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture of `texture`, uploaded on first use; 0 for a texture without pixels.
    GLuint Get(const std::shared_ptr<const Texture>& texture);
    // Releases the GL textures of pictures that are gone.
    void ReleaseUnused();
    std::size_t size() const { return entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        GLuint name = 0;
    };
    std::map<const Texture*, Entry> entries;
};

}  // namespace rt
