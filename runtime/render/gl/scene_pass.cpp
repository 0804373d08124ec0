/*
 * Draws one frame's background, models and particles into whichever framebuffer is bound.
 * DrawBackground comes first, because it clears colour and depth; DrawWorld then computes the
 * camera matrices, sorts the visible mesh ranges into opaque and blended lists, draws them in that
 * order and ends with the particles. DrawModel and DrawParticles rely on the blend and depth state
 * DrawWorld sets, and DrawModel also on the viewProjection and cameraPosition it stores.
 */
#include "runtime/render/gl/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "runtime/ar/camera_source.h"
#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/render/camera.h"
#include "runtime/render/gl/mesh_cache.h"
#include "runtime/render/gl/shader_sources.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/particle_system.h"

namespace rt {
namespace {

// Picks the program in DrawModel. It does not decide blending alone: a Lit or Dissolve material
// with alpha below 1 is blended too.
enum class Kind { Lit, AlphaBlend, Dissolve };

// Towards the light: from above, behind the viewer's left shoulder.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(-0.4f, 0.8f, -0.45f));

// A stable pseudo-random number in [0, 1) for particle `index` of a system.
float Hash(std::uint32_t index, std::uint32_t salt)
{
    // Unsigned multiplication wraps around, which the mixing depends on. Different salts give one
    // index independent-looking values.
    std::uint32_t h = index * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // A float holds 24 bits exactly; converting all 32 could round up and return 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

// One mesh range to draw. The pointers are borrowed from the renderer and its materials, so a
// ModelDraw must not outlive the DrawWorld call that made it.
struct ScenePass::ModelDraw {
    const Mesh* mesh;
    const std::shared_ptr<const Mesh>* shared;
    Mesh::SubMesh range;
    const Material* material;
    Kind kind;
    glm::mat4 model;
    float distance;
};

ScenePass::ScenePass()
    : lit(shaders::kModelVertex, shaders::kLitFragment, Material::kLitShader),
      alphaBlend(shaders::kModelVertex, shaders::kAlphaBlendFragment, Material::kAlphaBlendShader),
      dissolve(shaders::kModelVertex, shaders::kDissolveFragment, Material::kDissolveShader),
      background(shaders::kBackgroundVertex, shaders::kBackgroundFragment, "background"),
      particles(shaders::kSpriteVertex, shaders::kParticleFragment, "particles")
{
    // The background triangle has no vertex attributes, so it is drawn with a vertex array that
    // stays empty.
    glGenVertexArrays(1, &emptyVertexArray);
}

ScenePass::~ScenePass()
{
    glDeleteVertexArrays(1, &emptyVertexArray);
    glDeleteTextures(1, &pictureTexture);
}

void ScenePass::DrawBackground(const CameraFrame* picture, glm::vec4 clearColor, glm::ivec2 screen)
{
    // glClear leaves the depth buffer untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a usable picture the clear colour stays. The size check also keeps the upload from
    // reading past the end of the bytes.
    if (!picture || picture->width <= 0 || picture->height <= 0 ||
        picture->grey.size() != static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height))
        return;

    if (pictureTexture == 0) {
        glGenTextures(1, &pictureTexture);
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, pictureTexture);
    // The rows are tightly packed. With GL's default alignment of 4, a picture 5 pixels wide would
    // be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const glm::ivec2 size(picture->width, picture->height);
    // Storage is allocated only when the size changes; otherwise the pixels are replaced in place.
    if (size != pictureSize) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE, picture->grey.data());
        pictureSize = size;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE, picture->grey.data());
    }

    // Cropped to cover the screen, as a phone shows its camera.
    const float pictureAspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const float screenAspect = static_cast<float>(screen.x) / static_cast<float>(std::max(screen.y, 1));
    // The longer side is cut by the ratio of the aspects: a 4:3 picture on a 1:2 screen gives 0.5
    // / 1.333 = 0.375, so 37.5% of its width and all of its height are shown.
    const glm::vec2 uvScale = pictureAspect > screenAspect ? glm::vec2(screenAspect / pictureAspect, 1.0f)
                                                           : glm::vec2(1.0f, pictureAspect / screenAspect);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    background.Use();
    glUniform2f(background.Uniform("uUvScale"), uvScale.x, uvScale.y);
    glUniform1i(background.Uniform("uPicture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Returns the number of draws: one per mesh range, plus one if there are particles.
int ScenePass::DrawWorld(Application& app, const Camera& camera, glm::ivec2 screen, MeshCache& meshes)
{
    const Transform& eye = camera.transform();
    cameraPosition = eye.position();
    // Built from position and rotation alone, so scale on the camera's object does not distort the
    // view.
    const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), cameraPosition) * glm::mat4_cast(eye.rotation()));
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(screen.y, 1));
    // Left-handed: the camera looks along +z, as Camera::WorldToScreenPoint assumes.
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearClipPlane, camera.farClipPlane);
    viewProjection = projection * view;

    std::vector<ModelDraw> opaque, blended;
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            for (const MeshRenderer* renderer : scene->GetRoot(i)->GetComponentsInChildren<MeshRenderer>()) {
                if (!renderer->IsEnabled() || !renderer->mesh || renderer->materials.empty()) continue;
                const glm::mat4 model = renderer->transform().LocalToWorld();
                // Measured to the centre of the mesh's bounds in world space; all ranges of one
                // renderer share it.
                const float distance = glm::length(glm::vec3(model * glm::vec4(renderer->mesh->bounds.center, 1.0f)) -
                                                   cameraPosition);
                const auto& ranges = renderer->mesh->subMeshes;
                for (std::size_t s = 0; s < ranges.size(); ++s) {
                    // When there are fewer materials than ranges the last one is reused: three
                    // ranges with two materials take 0, 1, 1.
                    const Material* material = renderer->materials[std::min(s, renderer->materials.size() - 1)].get();
                    // An unknown shader name falls back to Lit. The insert succeeds only the first
                    // time, so each name is logged once, not every frame.
                    Kind kind = Kind::Lit;
                    if (material->shader == Material::kDissolveShader) kind = Kind::Dissolve;
                    else if (material->shader == Material::kAlphaBlendShader) kind = Kind::AlphaBlend;
                    else if (material->shader != Material::kLitShader && !material->shader.empty() &&
                             unknownShaders.insert(material->shader).second)
                        PlatformLog::Write("render: unknown shader " + material->shader + ", drawn as " +
                                           Material::kLitShader);
                    // This alpha only decides whether the range is skipped and which list it
                    // joins; DrawModel passes the colour and _Alpha to the shader separately.
                    float alpha = material->GetColor().a;
                    if (kind == Kind::AlphaBlend && material->HasProperty("_Alpha")) alpha *= material->GetFloat("_Alpha");
                    if (kind == Kind::Dissolve && material->GetFloat("_progress") >= 1.0f) alpha = 0.0f;
                    if (alpha <= 0.0f || ranges[s].indexCount == 0) continue;
                    ModelDraw draw{renderer->mesh.get(), &renderer->mesh, ranges[s], material, kind, model, distance};
                    (kind == Kind::AlphaBlend || alpha < 1.0f ? blended : opaque).push_back(draw);
                }
            }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of each triangle are drawn, whatever its winding.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const ModelDraw& draw : opaque) DrawModel(draw, meshes);
    // Farthest first, since blending needs what lies behind to be there already. The stable sort
    // keeps ranges at equal distance, such as those of one renderer, in their order from frame to
    // frame.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const ModelDraw& a, const ModelDraw& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones, but write no depth, so they cannot cut out
    // the blended surfaces or particles drawn after them.
    glDepthMask(GL_FALSE);
    for (const ModelDraw& draw : blended) DrawModel(draw, meshes);
    const int particleDraws = DrawParticles(app, viewProjection, camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    return static_cast<int>(opaque.size() + blended.size()) + particleDraws;
}

void ScenePass::DrawModel(const ModelDraw& draw, MeshCache& meshes)
{
    GlProgram& program = draw.kind == Kind::Dissolve ? dissolve : draw.kind == Kind::AlphaBlend ? alphaBlend : lit;
    program.Use();
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // halves the normal's x instead of doubling it.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.model)));
    glUniformMatrix4fv(program.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(draw.model));
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix3fv(program.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const glm::vec4 color = draw.material->GetColor();
    glUniform4f(program.Uniform("uColor"), color.r, color.g, color.b, color.a);
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(kLightDirection));
    if (draw.kind == Kind::AlphaBlend)
        glUniform1f(program.Uniform("uAlpha"),
                    draw.material->HasProperty("_Alpha") ? draw.material->GetFloat("_Alpha") : 1.0f);
    if (draw.kind == Kind::Dissolve) {
        glUniform1f(program.Uniform("uProgress"), draw.material->GetFloat("_progress"));
        // These bounds are in the mesh's own space, not moved by uModel.
        glUniform3fv(program.Uniform("uBoundsMin"), 1, glm::value_ptr(draw.mesh->bounds.min()));
        glUniform3fv(program.Uniform("uBoundsSize"), 1, glm::value_ptr(draw.mesh->bounds.size));
    }
    glBindVertexArray(meshes.Get(*draw.shared).vertexArray);
    // The offset is in bytes and an index takes 4, so firstIndex 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(draw.range.firstIndex) * 4u));
}

// Each particle is born at index / emissionRate (while the system emits), rises in a cone
// along its object's up axis at startSpeed, and fades out over startLifetime; the same time
// always gives the same picture.
int ScenePass::DrawParticles(Application& app, const glm::mat4& toClip, const Camera& camera)
{
    // The quads are spanned by the camera's own axes, so they face it from any angle.
    const glm::vec3 right = camera.transform().right();
    const glm::vec3 up = camera.transform().up();
    int draws = 0;
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            for (const ParticleSystem* system : scene->GetRoot(i)->GetComponentsInChildren<ParticleSystem>()) {
                if (!system->isPlaying() || system->emissionRate <= 0.0f || system->startLifetime <= 0.0f) continue;
                const float t = system->time();
                const float rate = system->emissionRate;
                // A system that does not loop stops emitting at its duration, but particles
                // already born live out their lifetime.
                const float emitUntil = system->loop ? t : std::min(t, system->duration);
                // The small offset leaves out a particle born at this very moment: at rate 10 and
                // t 0.5, 4.9999 gives 4. At t 0 it gives -1, so the loop below draws nothing.
                const auto last = static_cast<std::int64_t>(std::floor(emitUntil * rate - 1e-4f));
                // The oldest particle still alive: with t 3, lifetime 1 and rate 10 this is 21, as
                // number 20 has just reached the end of its life.
                auto first = static_cast<std::int64_t>(std::floor((t - system->startLifetime) * rate)) + 1;
                // Over the limit the newest are kept: with last 29 and maxParticles 5, drawing
                // starts at 25.
                first = std::max<std::int64_t>({first, 0, last + 1 - system->maxParticles});
                const Transform& place = system->transform();
                const glm::vec3 origin = place.position();
                const glm::quat turn = place.rotation();
                const float size = system->startSize * place.lossyScale().x;
                for (std::int64_t k = first; k <= last; ++k) {
                    const float age = t - static_cast<float>(k) / rate;
                    // Catches births and deaths that float rounding puts just outside the range
                    // worked out above.
                    if (age < 0.0f || age >= system->startLifetime) continue;
                    const auto index = static_cast<std::uint32_t>(k);
                    // Hashing the index gives a particle the same direction in every frame, so
                    // nothing is stored per particle. x and z stay within 0.4 either way against 1
                    // upwards.
                    const glm::vec3 direction = glm::normalize(
                        glm::vec3((Hash(index, 1) - 0.5f) * 0.8f, 1.0f, (Hash(index, 2) - 0.5f) * 0.8f));
                    // Uses the object's present position and rotation, so moving the object
                    // carries along the particles already in flight.
                    const glm::vec3 centre = origin + turn * direction * (system->startSpeed * age);
                    glm::vec4 color = system->startColor;
                    color.a *= 1.0f - age / system->startLifetime;
                    const glm::vec3 dx = right * (size * 0.5f), dy = up * (size * 0.5f);
                    // Corners are taken to clip space here, so quads from all systems can share
                    // one batch.
                    const SpriteVertex quad[4] = {
                        {toClip * glm::vec4(centre - dx - dy, 1.0f), {0, 0}, color},
                        {toClip * glm::vec4(centre + dx - dy, 1.0f), {1, 0}, color},
                        {toClip * glm::vec4(centre + dx + dy, 1.0f), {1, 1}, color},
                        {toClip * glm::vec4(centre - dx + dy, 1.0f), {0, 1}, color},
                    };
                    sprites.AddQuad(quad);
                }
            }
    // No draw is counted when no particle is alive.
    if (sprites.empty()) return 0;
    particles.Use();
    const glm::mat4 identity(1.0f);
    // The corners are already in clip space, so the shader's own transform must change nothing.
    glUniformMatrix4fv(particles.Uniform("uToClip"), 1, GL_FALSE, glm::value_ptr(identity));
    sprites.Flush();
    ++draws;
    return draws;
}

}  // namespace rt
