/*
 * Draws the camera picture, the models and the particles of a frame into the framebuffer that is
 * bound. DrawBackground comes first, since it clears colour and depth. DrawWorld then walks the
 * active and the persistent scene, collects one ModelDraw for each visible sub-mesh, orders them
 * and writes their Instance values into one buffer in drawing order. DrawModels draws a run of
 * that buffer with the camera values DrawWorld stored in the members, and DrawParticles ends the
 * pass with sprites computed anew from each system's time.
 */
#include "runtime/draw/gl/scene_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"
#include "runtime/draw/gl/mesh_cache.h"
#include "runtime/draw/gl/shader_sources.h"
#include "runtime/render/background_picture.h"
#include "runtime/render/camera.h"
#include "runtime/render/mesh_renderer.h"
#include "runtime/render/particle_system.h"

namespace rt {
namespace {

enum class Kind { Lit, AlphaBlend, Dissolve };

// Towards the light: from above, behind the viewer's left shoulder.
const glm::vec3 kLightDirection = glm::normalize(glm::vec3(-0.4f, 0.8f, -0.45f));

// A stable pseudo-random number in [0, 1) for particle `index` of a system.
float Hash(std::uint32_t index, std::uint32_t salt)
{
    // Unsigned arithmetic wraps by definition, so the same index and salt give the same bits on
    // every platform. Different salts give one particle several unrelated numbers.
    std::uint32_t h = index * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the upper 24 bits are used: a float holds them exactly, so the result cannot round up
    // to 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// One copy's values for the model shaders' per-instance attributes: the model matrix at
// locations 2 to 5, the normal matrix at 6 to 8, the colour at 9, the alpha and the dissolve
// progress at 10.
struct Instance {
    // The order and sizes of these fields are repeated as byte offsets in PointInstances; change
    // both together.
    glm::mat4 model;
    glm::mat3 normalMatrix;
    glm::vec4 color;
    glm::vec2 alphaProgress;
};
static_assert(sizeof(glm::mat4) == 64 && sizeof(glm::mat3) == 36 && sizeof(Instance) == 124, "tightly packed");

// The six planes of what `toClip` shows (x, y, z towards the inside, w), unnormalised.
std::array<glm::vec4, 6> ViewPlanes(const glm::mat4& toClip)
{
    // glm matrices are indexed by column first, so each of these vectors gathers one row.
    const glm::vec4 x(toClip[0][0], toClip[1][0], toClip[2][0], toClip[3][0]);
    const glm::vec4 y(toClip[0][1], toClip[1][1], toClip[2][1], toClip[3][1]);
    const glm::vec4 z(toClip[0][2], toClip[1][2], toClip[2][2], toClip[3][2]);
    const glm::vec4 w(toClip[0][3], toClip[1][3], toClip[2][3], toClip[3][3]);
    // A point is shown when -w <= x <= w in clip space, and likewise for y and z. The left side,
    // for example, is w + x >= 0, which is the sum of two rows applied to the point.
    return {w + x, w - x, w + y, w - y, w + z, w - z};
}

// Whether the ball around a mesh's box, placed by `model`, lies wholly outside one of the planes.
// A mesh without a box is never left out.
bool OutOfView(const std::array<glm::vec4, 6>& planes, const glm::mat4& model, const Bounds& bounds)
{
    // Only a size of zero on all three axes counts as no box; a flat one such as (2, 0, 2) is
    // still tested.
    if (glm::all(glm::equal(bounds.size, glm::vec3(0.0f)))) return false;
    const glm::vec3 centre(model * glm::vec4(bounds.center, 1.0f));
    // The longest column is the largest stretch along an axis, so under uneven scale the ball
    // comes out larger rather than smaller. A box of (2, 2, 1) has a diagonal of 3; at scale 2 its
    // radius is 0.5 * 3 * 2 = 3.
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    const float radius = 0.5f * glm::length(bounds.size) * scale;
    return std::any_of(planes.begin(), planes.end(), [&](const glm::vec4& plane) {
        // The planes are not normalised, so the radius is multiplied by the normal's length
        // instead. With a normal of length 2 and a radius of 3, the ball is outside below -6.
        return glm::dot(glm::vec3(plane), centre) + plane.w < -radius * glm::length(glm::vec3(plane));
    });
}

}  // namespace

// One sub-mesh of one renderer, ready to be drawn. It lives only within a DrawWorld call.
struct ScenePass::ModelDraw {
    // Points at the renderer's own shared_ptr, so the renderer must not be changed or destroyed
    // while the lists are in use.
    const std::shared_ptr<const Mesh>* mesh;
    Mesh::SubMesh range;
    Kind kind;
    Instance instance;
    float distance;

    // Copies that one instanced draw can show: the same vertices, indices and program.
    auto BatchKey() const { return std::tuple(mesh->get(), range.firstIndex, range.indexCount, kind); }
};

namespace {

// Points the per-instance attributes of the bound vertex array at the instance buffer from
// `offset` bytes on.
void PointInstances(std::size_t offset)
{
    // The instance buffer must be bound to GL_ARRAY_BUFFER, because each pointer call records that
    // binding. OpenGL ES 3.0 has no first-instance argument for draws, so a batch's start goes
    // into the attribute offsets instead.
    const auto attribute = [&](GLuint location, GLint floats, std::size_t at) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, floats, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offset + at));
        // A divisor of 1 moves the attribute on once per copy, not once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // An attribute holds at most four floats, so a matrix takes one location per column.
    for (GLuint column = 0; column < 4; ++column) attribute(2 + column, 4, column * sizeof(glm::vec4));
    // The normal matrix follows the 64 bytes of the model matrix; its columns start at 64, 76 and
    // 88.
    for (GLuint column = 0; column < 3; ++column) attribute(6 + column, 3, 64 + column * sizeof(glm::vec3));
    // 64 + 36 = 100 for the colour, and 16 more bytes give 116 for the alpha and progress.
    attribute(9, 4, 100);
    attribute(10, 2, 116);
}

}  // namespace

ScenePass::ScenePass()
    : lit(shaders::kModelVertex, shaders::kLitFragment, Material::kLitShader),
      alphaBlend(shaders::kModelVertex, shaders::kAlphaBlendFragment, Material::kAlphaBlendShader),
      dissolve(shaders::kModelVertex, shaders::kDissolveFragment, Material::kDissolveShader),
      background(shaders::kBackgroundVertex, shaders::kBackgroundFragment, "background"),
      particles(shaders::kSpriteVertex, shaders::kParticleFragment, "particles")
{
    // Made after the programs: if one of those throws, the destructor does not run, and only
    // members already built are cleaned up by themselves.
    glGenVertexArrays(1, &emptyVertexArray);
    glGenBuffers(1, &instanceBuffer);
}

ScenePass::~ScenePass()
{
    glDeleteVertexArrays(1, &emptyVertexArray);
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteTextures(1, &pictureTexture);
}

void ScenePass::DrawBackground(const GreyPicture& picture, glm::vec4 clearColor, glm::ivec2 screen)
{
    // glClear obeys the depth mask, so a mask left off would keep the old depth.
    glDepthMask(GL_TRUE);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!picture.valid()) return;

    if (pictureTexture == 0) {
        glGenTextures(1, &pictureTexture);
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        // The default minifying filter needs mipmaps, which this texture does not have; without
        // this it could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, pictureTexture);
    // Rows are packed one byte per pixel. The default alignment of 4 would misread a picture whose
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const glm::ivec2 size(picture.width, picture.height);
    // Storage is allocated only when the size changes; frames of the same size overwrite the
    // texels in place.
    if (size != pictureSize) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE, picture.grey.data());
        pictureSize = size;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, GL_RED, GL_UNSIGNED_BYTE, picture.grey.data());
    }

    // Cropped to cover the screen, as a phone shows its camera.
    const float pictureAspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const float screenAspect = static_cast<float>(screen.x) / static_cast<float>(std::max(screen.y, 1));
    // The scale is the share of the picture that stays visible on each axis. A 1600 x 800 picture
    // has aspect 2; on a square screen the scale is (0.5, 1), so half the width is shown and the
    // full height.
    const glm::vec2 uvScale = pictureAspect > screenAspect ? glm::vec2(screenAspect / pictureAspect, 1.0f)
                                                           : glm::vec2(1.0f, pictureAspect / screenAspect);
    // With the depth test off nothing is written to depth either, so models are not hidden by the
    // picture.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    background.Use();
    glUniform2f(background.Uniform("uUvScale"), uvScale.x, uvScale.y);
    glUniform1i(background.Uniform("uPicture"), 0);
    glActiveTexture(GL_TEXTURE0);
    // The three vertices read no buffers, but a vertex array of the pass's own is bound so that no
    // mesh's attributes are involved.
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

// Collects the visible sub-meshes into an opaque and a blended list, orders each, uploads all
// instance values at once and then issues the draws. The camera members are set first because
// DrawModels reads them.
int ScenePass::DrawWorld(Application& app, const Camera& camera, glm::ivec2 screen, MeshCache& meshes, bool batch)
{
    const Transform& eye = camera.transform();
    cameraPosition = eye.position();
    // The view is the inverse of the camera's placement. It is built from position and rotation
    // alone, so a scaled camera object does not scale the world.
    const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), cameraPosition) * glm::mat4_cast(eye.rotation()));
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(screen.y, 1));
    // Left-handed: the camera looks along +z, as Camera::WorldToScreenPoint assumes.
    const glm::mat4 projection =
        glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearClipPlane, camera.farClipPlane);
    viewProjection = projection * view;

    const auto planes = ViewPlanes(viewProjection);
    std::vector<ModelDraw> opaque, blended;
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            for (const MeshRenderer* renderer : scene->GetRoot(i)->GetComponentsInChildren<MeshRenderer>()) {
                if (!renderer->IsEnabled() || !renderer->mesh || renderer->materials.empty()) continue;
                const glm::mat4 model = renderer->transform().LocalToWorld();
                if (OutOfView(planes, model, renderer->mesh->bounds)) continue;
                // The inverse transpose keeps normals at right angles to surfaces under uneven
                // scale: stretching x by 2 multiplies a normal's x by 0.5.
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
                // Measured to the centre of the whole mesh's box, so the sub-meshes of one
                // renderer tie and the stable sort below keeps them in order.
                const float distance = glm::length(glm::vec3(model * glm::vec4(renderer->mesh->bounds.center, 1.0f)) -
                                                   cameraPosition);
                const auto& ranges = renderer->mesh->subMeshes;
                for (std::size_t s = 0; s < ranges.size(); ++s) {
                    // Sub-meshes beyond the last material share it: three sub-meshes with two
                    // materials use 0, 1 and 1.
                    const Material* material = renderer->materials[std::min(s, renderer->materials.size() - 1)].get();
                    // Lit is also what an empty or unknown shader name falls back to. The insert
                    // is the last condition, so only unknown names enter the set, and the message
                    // is written only when a name is new.
                    Kind kind = Kind::Lit;
                    if (material->shader == Material::kDissolveShader) kind = Kind::Dissolve;
                    else if (material->shader == Material::kAlphaBlendShader) kind = Kind::AlphaBlend;
                    else if (material->shader != Material::kLitShader && !material->shader.empty() &&
                             unknownShaders.insert(material->shader).second)
                        PlatformLog::Write("render: unknown shader " + material->shader + ", drawn as " +
                                           Material::kLitShader);
                    const glm::vec4 color = material->GetColor();
                    const float blend = kind == Kind::AlphaBlend && material->HasProperty("_Alpha")
                                            ? material->GetFloat("_Alpha") : 1.0f;
                    const float progress = kind == Kind::Dissolve ? material->GetFloat("_progress") : 0.0f;
                    // A fully dissolved model counts as invisible and is skipped below. Otherwise
                    // the material's alphas multiply: 0.5 in the colour and 0.5 in `_Alpha` give
                    // 0.25. A lit or dissolving model below 1 goes into the blended list too,
                    // while an alpha-blend one goes there even at 1.
                    const float alpha = progress >= 1.0f ? 0.0f : color.a * blend;
                    if (alpha <= 0.0f || ranges[s].indexCount == 0) continue;
                    const ModelDraw draw{&renderer->mesh, ranges[s], kind, {model, normalMatrix, color, {blend, progress}},
                                         distance};
                    (kind == Kind::AlphaBlend || alpha < 1.0f ? blended : opaque).push_back(draw);
                }
            }

    // Opaque copies of one batch are drawn together where the first of them came (the depth
    // test decides what is in front); blended draws keep their order, farthest first, so only
    // neighbours in it share a draw.
    if (batch) {
        // Maps each batch key to a rank in order of first appearance. A, B, A, C, B get the ranks
        // 0, 1, 0, 2, 1 and are sorted into A, A, B, B, C.
        std::map<decltype(opaque.front().BatchKey()), std::size_t> firstSeen;
        std::vector<std::pair<std::size_t, ModelDraw>> ranked;
        ranked.reserve(opaque.size());
        for (const ModelDraw& draw : opaque)
            ranked.emplace_back(firstSeen.emplace(draw.BatchKey(), firstSeen.size()).first->second, draw);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < ranked.size(); ++i) opaque[i] = ranked[i].second;
    }
    std::stable_sort(blended.begin(), blended.end(),
                     [](const ModelDraw& a, const ModelDraw& b) { return a.distance > b.distance; });
    std::vector<Instance> instances;
    instances.reserve(opaque.size() + blended.size());
    // The instances must lie in exactly the order of the draws below, as `next` only counts
    // forward through the buffer. Any sorting has to be done before this point.
    for (const auto* list : {&opaque, &blended})
        for (const ModelDraw& draw : *list) instances.push_back(draw.instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    int modelDraws = 0;
    std::size_t next = 0;
    const auto drawAll = [&](const std::vector<ModelDraw>& list) {
        for (std::size_t first = 0; first < list.size();) {
            // Extends the run while the neighbour has the same key. Colour, alpha and progress are
            // not part of the key because they travel per instance, so differently coloured copies
            // still share a draw.
            std::size_t end = first + 1;
            while (batch && end < list.size() && list[end].BatchKey() == list[first].BatchKey()) ++end;
            DrawModels(list[first], next, end - first, meshes);
            next += end - first;
            first = end;
            ++modelDraws;
        }
    };
    drawAll(opaque);
    glEnable(GL_BLEND);
    // The alpha channel has factors of its own so that source alpha is not multiplied by itself.
    // Alpha 0.5 over an opaque pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against the opaque depth but write none, so they do not
    // cut out what is drawn after them. The particles rely on this state too.
    glDepthMask(GL_FALSE);
    drawAll(blended);
    const int particleDraws = DrawParticles(app, viewProjection, camera);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    return modelDraws + particleDraws;
}

// `draw` is the first of a run and stands for all `count` copies in mesh, index range and program.
// What differs between them is read from the instance buffer, starting at `firstInstance`.
void ScenePass::DrawModels(const ModelDraw& draw, std::size_t firstInstance, std::size_t count, MeshCache& meshes)
{
    GlProgram& program = draw.kind == Kind::Dissolve ? dissolve : draw.kind == Kind::AlphaBlend ? alphaBlend : lit;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.Uniform("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(program.Uniform("uLightDirection"), 1, glm::value_ptr(kLightDirection));
    const Mesh& mesh = **draw.mesh;
    // These can be uniforms because a batch holds a single mesh.
    if (draw.kind == Kind::Dissolve) {
        glUniform3fv(program.Uniform("uBoundsMin"), 1, glm::value_ptr(mesh.bounds.min()));
        glUniform3fv(program.Uniform("uBoundsSize"), 1, glm::value_ptr(mesh.bounds.size));
    }
    glBindVertexArray(meshes.Get(*draw.mesh).vertexArray);
    // Bound after Get, which binds a vertex buffer of its own when it uploads. The pointers are
    // written into the mesh's vertex array and set again for every draw, since the offset changes.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    PointInstances(firstInstance * sizeof(Instance));
    // The start is given in bytes and indices are 32 bits wide: firstIndex 6 becomes offset 24.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(draw.range.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(draw.range.firstIndex) * 4u),
                            static_cast<GLsizei>(count));
}

// Each particle is born at index / emissionRate (while the system emits), rises in a cone
// along its object's up axis at startSpeed, and fades out over startLifetime; the same time
// always gives the same picture.
int ScenePass::DrawParticles(Application& app, const glm::mat4& toClip, const Camera& camera)
{
    // The quads are spanned by the camera's own axes, so they face the viewer whichever way the
    // system is turned.
    const glm::vec3 right = camera.transform().right();
    const glm::vec3 up = camera.transform().up();
    int draws = 0;
    for (Scene* scene : {&app.activeScene(), &app.persistentScene()})
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            for (const ParticleSystem* system : scene->GetRoot(i)->GetComponentsInChildren<ParticleSystem>()) {
                if (!system->isPlaying() || system->emissionRate <= 0.0f || system->startLifetime <= 0.0f) continue;
                const float t = system->time();
                const float rate = system->emissionRate;
                const float emitUntil = system->loop ? t : std::min(t, system->duration);
                // The small amount taken off keeps out a particle due exactly at the end: at rate
                // 10, one second gives the indices 0 to 9. At time 0 the result is -1 and the loop
                // does not run.
                const auto last = static_cast<std::int64_t>(std::floor(emitUntil * rate - 1e-4f));
                // Skips those already faded. At t = 5, rate 10 and lifetime 2 a looping system has
                // first = 31 and last = 49.
                auto first = static_cast<std::int64_t>(std::floor((t - system->startLifetime) * rate)) + 1;
                // Over the limit the oldest give way: with last = 49 and maxParticles 5, first
                // becomes 45.
                first = std::max<std::int64_t>({first, 0, last + 1 - system->maxParticles});
                const Transform& place = system->transform();
                const glm::vec3 origin = place.position();
                const glm::quat turn = place.rotation();
                const float size = system->startSize * place.lossyScale().x;
                for (std::int64_t k = first; k <= last; ++k) {
                    const float age = t - static_cast<float>(k) / rate;
                    // The bounds above come from rounded floats, so the age is checked again.
                    if (age < 0.0f || age >= system->startLifetime) continue;
                    const auto index = static_cast<std::uint32_t>(k);
                    // Sideways parts lie within 0.4 of the axis for every 1 upwards, before
                    // normalising.
                    const glm::vec3 direction = glm::normalize(
                        glm::vec3((Hash(index, 1) - 0.5f) * 0.8f, 1.0f, (Hash(index, 2) - 0.5f) * 0.8f));
                    // Uses the object's present place, so particles already in flight move along
                    // with it.
                    const glm::vec3 centre = origin + turn * direction * (system->startSpeed * age);
                    glm::vec4 color = system->startColor;
                    // At age 0.5 of a lifetime of 2, three quarters of the alpha are left.
                    color.a *= 1.0f - age / system->startLifetime;
                    const glm::vec3 dx = right * (size * 0.5f), dy = up * (size * 0.5f);
                    const SpriteVertex quad[4] = {
                        {toClip * glm::vec4(centre - dx - dy, 1.0f), {0, 0}, color},
                        {toClip * glm::vec4(centre + dx - dy, 1.0f), {1, 0}, color},
                        {toClip * glm::vec4(centre + dx + dy, 1.0f), {1, 1}, color},
                        {toClip * glm::vec4(centre - dx + dy, 1.0f), {0, 1}, color},
                    };
                    sprites.AddQuad(quad);
                }
            }
    if (sprites.empty()) return 0;
    particles.Use();
    // The corners were already taken to clip space above, so the shader's matrix must leave them
    // as they are.
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(particles.Uniform("uToClip"), 1, GL_FALSE, glm::value_ptr(identity));
    sprites.Flush();
    ++draws;
    return draws;
}

}  // namespace rt
