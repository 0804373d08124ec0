// Streams quads of the sprite vertex format (position, uv, colour) to the GL: the particle
// sprites and the UI's rectangles and glyphs, uploaded and drawn a batch at a time.
#pragma once

#include <GLES3/gl3.h>

#include <vector>

#include <glm/glm.hpp>

namespace rt {

struct SpriteVertex {
    glm::vec4 position;  // pixels (z 0, w 1) for the UI, clip space for particles
    glm::vec2 uv;
    glm::vec4 color;
};

class SpriteBatch {
public:
    SpriteBatch();
    ~SpriteBatch();
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // Two triangles: corners bottom left, bottom right, top right, top left.
    void AddQuad(const SpriteVertex (&corners)[4]);
    bool empty() const { return vertices.empty(); }
    // Draws what was added with the program in use, then empties the batch.
    void Flush();

private:
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    std::vector<SpriteVertex> vertices;
};

}  // namespace rt
