/*
 * Copies a mesh's positions, normals and indices into GL buffers and hands out the same buffers on
 * later calls. The map is keyed by raw address, and a weak pointer in the entry tells whether that
 * address still belongs to the same mesh. Get replaces a stale entry it comes across,
 * ReleaseUnused sweeps out the rest.
 */
#include "runtime/draw/gl/mesh_cache.h"

#include <vector>

#include "runtime/render/mesh.h"

namespace rt {
namespace {

// Interleaved as the model shaders read it: position (location 0), normal (1).
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

}  // namespace

MeshCache::~MeshCache()
{
    for (auto& [key, entry] : entries) Free(entry.buffers);
}

void MeshCache::Free(Buffers& buffers)
{
    glDeleteVertexArrays(1, &buffers.vertexArray);
    glDeleteBuffers(1, &buffers.vertices);
    glDeleteBuffers(1, &buffers.indices);
}

// `mesh` must not be null. The reference stays valid while other meshes come and go, since map
// nodes do not move, but ends with its own entry.
const MeshCache::Buffers& MeshCache::Get(const std::shared_ptr<const Mesh>& mesh)
{
    auto it = entries.find(mesh.get());
    // The same address held by a new mesh after the old one went: upload again.
    if (it != entries.end() && it->second.mesh.lock() != mesh) {
        Free(it->second.buffers);
        entries.erase(it);
        it = entries.end();
    }
    if (it != entries.end()) return it->second.buffers;

    std::vector<Vertex> vertices(mesh->positions.size());
    // Normals that do not match the positions in number are ignored as a whole; the vertices then
    // get zero normals.
    const bool hasNormals = mesh->normals.size() == mesh->positions.size();
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {mesh->positions[i], hasNormals ? mesh->normals[i] : glm::vec3(0.0f)};
    Buffers buffers;
    glGenVertexArrays(1, &buffers.vertexArray);
    // Bound before the index buffer, because the vertex array records that binding and the
    // attribute pointers.
    glBindVertexArray(buffers.vertexArray);
    glGenBuffers(1, &buffers.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &buffers.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(sizeof(glm::vec3)));
    glBindVertexArray(0);
    // The entry holds the mesh weakly, so the cache does not keep it alive.
    return entries.emplace(mesh.get(), Entry{mesh, buffers}).first->second.buffers;
}

void MeshCache::ReleaseUnused()
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second.buffers);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace rt
