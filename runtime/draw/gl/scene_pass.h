// The world part of a frame: the camera picture behind everything (or a plain colour), the
// models of the enabled mesh renderers with their materials' shaders, and particle sprites.
// Opaque models first, then those that blend, farthest first, then the particles. Copies of a
// sub-mesh drawn by the same shader go in one instanced draw (docs/render.md).
#pragma once

#include <GLES3/gl3.h>

#include <set>
#include <string>

#include <glm/glm.hpp>

#include "runtime/draw/gl/gl_program.h"
#include "runtime/draw/gl/sprite_batch.h"

namespace rt {

class Application;
class Camera;
class MeshCache;
struct GreyPicture;

class ScenePass {
public:
    // Compiles the programs; throws std::runtime_error if the GL refuses one.
    ScenePass();
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Clears colour and depth to `clearColor`, then shows `picture` if it is valid.
    void DrawBackground(const GreyPicture& picture, glm::vec4 clearColor, glm::ivec2 screen);
    // Returns the number of draw calls. `batch` false draws each model on its own.
    int DrawWorld(Application& app, const Camera& camera, glm::ivec2 screen, MeshCache& meshes, bool batch);

private:
    struct ModelDraw;
    void DrawModels(const ModelDraw& first, std::size_t firstInstance, std::size_t count, MeshCache& meshes);
    int DrawParticles(Application& app, const glm::mat4& viewProjection, const Camera& camera);

    GlProgram lit, alphaBlend, dissolve, background, particles;
    SpriteBatch sprites;
    GLuint emptyVertexArray = 0;
    GLuint instanceBuffer = 0;  // the frame's per-copy values, batch after batch
    GLuint pictureTexture = 0;
    glm::ivec2 pictureSize{0};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    std::set<std::string, std::less<>> unknownShaders;  // each logged once
};

}  // namespace rt
