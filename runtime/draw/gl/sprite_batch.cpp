/*
 * Gathers triangles in memory and sends them to the GL in one draw. The constructor records the
 * vertex layout once in a vertex array object; adding shapes then only grows a vector, and no GL
 * call is made until Flush uploads and draws it all. The draw uses whatever program, uniforms and
 * texture are set at that moment, so a caller has to flush before it changes any of them.
 */
#include "runtime/draw/gl/sprite_batch.h"

#include <cstddef>

namespace rt {

SpriteBatch::SpriteBatch()
{
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
    // Locations 3 to 5 are aUv1 to aUv3 in kSpriteVertex; the two sides have to change together.
    const std::size_t extra[] = {offsetof(SpriteVertex, uv1), offsetof(SpriteVertex, uv2), offsetof(SpriteVertex, uv3)};
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), reinterpret_cast<const void*>(extra[i]));
    }
    glBindVertexArray(0);
}

SpriteBatch::~SpriteBatch()
{
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
}

void SpriteBatch::AddQuad(const SpriteVertex (&corners)[4])
{
    // Split along the diagonal from corner 0 to corner 2: the corners must go round the quad in
    // order, and four of them become six vertices.
    for (int index : {0, 1, 2, 0, 2, 3}) vertices.push_back(corners[index]);
}

void SpriteBatch::AddTriangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c)
{
    vertices.insert(vertices.end(), {a, b, c});
}

void SpriteBatch::Flush()
{
    if (vertices.empty()) return;
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex));
    // New storage each time, so the GL never waits for an earlier draw to let go of it.
    glBufferData(GL_ARRAY_BUFFER, bytes, vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    vertices.clear();
}

}  // namespace rt
