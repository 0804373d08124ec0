// GL buffers of meshes, uploaded once per mesh and kept while the mesh lives: an entry is
// found by the mesh's identity and released once no renderer holds the mesh any more.
#pragma once

#include <GLES3/gl3.h>

#include <map>
#include <memory>

namespace rt {

struct Mesh;

class MeshCache {
public:
    struct Buffers {
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
    };

    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The buffers of `mesh`, uploaded on first use.
    const Buffers& Get(const std::shared_ptr<const Mesh>& mesh);
    // Releases the buffers of meshes that are gone.
    void ReleaseUnused();
    std::size_t size() const { return entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        Buffers buffers;
    };
    static void Free(Buffers& buffers);

    std::map<const Mesh*, Entry> entries;
};

}  // namespace rt
