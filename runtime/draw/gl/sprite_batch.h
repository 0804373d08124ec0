// Streams quads and triangles of the sprite vertex format (position, uv, colour, and the extra
// texture coordinates of text effects) to the GL: the particle sprites and the UI's rectangles
// and glyphs, uploaded and drawn a batch at a time.
#pragma once

#include <GLES3/gl3.h>

#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct SpriteVertex {
    glm::vec4 position;  // pixels (z 0, w 1) for the UI, clip space for particles
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 uv1{0.0f}, uv2{0.0f}, uv3{0.0f};
};

class SpriteBatch {
public:
    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Two triangles: corners bottom left, bottom right, top right, top left.
    void AddQuad(const SpriteVertex (&corners)[4]);
    void AddTriangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c);
    bool empty() const { return vertices.empty(); }
    // Draws what was added with the program in use, then empties the batch.
    void Flush();

private:
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    std::vector<SpriteVertex> vertices;
};

}  // namespace rt
