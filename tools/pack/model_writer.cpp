/*
 * Turns a ModelSpec into the bytes of a binary glTF file, built in memory. WriteModel drives the
 * steps: AddMesh stores the geometry and reports its bounds, BodyExtras derives the collider from
 * those bounds, and AddClickAnimation appends the key frames. The parts refer to one another by
 * index into the vectors of one tinygltf::Model, so the order in which things are pushed matters.
 */
#include "pack/model_writer.h"

#include <tiny_gltf.h>

#include <cstring>
#include <sstream>

#include "pack/pack_error.h"
#include "runtime/assets/gltf_json.h"
#include "runtime/assets/template_extras.h"
#include "runtime/render/material.h"

namespace pack {
namespace {

// Appends data to the one buffer, each piece on a four-byte boundary, and describes it.
class BufferBuilder {
public:
    // Creates buffer 0, which Add then finds at the front of the list, so a builder expects a
    // model without buffers. It keeps a reference, so the model must outlive it.
    explicit BufferBuilder(tinygltf::Model& model) : model(model) { model.buffers.emplace_back(); }

    // Returns the index of the new buffer view. A target of 0 leaves the use of the view
    // unspecified, as for the animation data.
    template <class T>
    int Add(const std::vector<T>& items, int target)
    {
        auto& data = model.buffers.front().data;
        // Rounds the size up to a multiple of four: 18 bytes become 21 & ~3 = 20, while 20 stays
        // 20. Without it, floats that follow an odd number of 16-bit indices would start off their
        // alignment.
        data.resize((data.size() + 3) & ~std::size_t{3});
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = items.size() * sizeof(T);
        view.target = target;
        data.resize(data.size() + view.byteLength);
        std::memcpy(data.data() + view.byteOffset, items.data(), view.byteLength);
        model.bufferViews.push_back(view);
        return static_cast<int>(model.bufferViews.size() - 1);
    }

    // Describes count elements from the start of a view and returns the accessor's index. low and
    // high become min and max, which glTF requires for positions and for animation times; the
    // other callers leave them empty.
    int Accessor(int view, int componentType, int type, std::size_t count, std::vector<double> low = {},
                 std::vector<double> high = {})
    {
        tinygltf::Accessor accessor;
        accessor.bufferView = view;
        accessor.componentType = componentType;
        accessor.type = type;
        accessor.count = count;
        accessor.minValues = std::move(low);
        accessor.maxValues = std::move(high);
        model.accessors.push_back(accessor);
        return static_cast<int>(model.accessors.size() - 1);
    }

private:
    tinygltf::Model& model;
};

// Gives Add plain floats in x, y, z order, so the stored bytes do not depend on the memory layout
// of glm::vec3.
std::vector<float> Flatten(const std::vector<glm::vec3>& vectors)
{
    std::vector<float> values;
    values.reserve(vectors.size() * 3);
    for (const auto& v : vectors) values.insert(values.end(), {v.x, v.y, v.z});
    return values;
}

rt::Material MaterialFor(const ModelSpec& spec)
{
    rt::Material material;
    material.SetColor(spec.color);
    switch (spec.shader) {
    case ShaderKind::Dissolve:
        material.shader = rt::Material::kDissolveShader;
        material.SetFloat("_progress", 0.0f);
        break;
    case ShaderKind::AlphaBlend:
        material.shader = rt::Material::kAlphaBlendShader;
        material.SetFloat("_Alpha", spec.color.a);
        break;
    case ShaderKind::Lit: material.shader = rt::Material::kLitShader; break;
    }
    return material;
}

// Returns the index of the new mesh. low and high receive opposite corners of the box around the
// vertices, which both the position accessor and the collider use.
int AddMesh(tinygltf::Model& model, BufferBuilder& buffer, const ModelSpec& spec, glm::vec3& low, glm::vec3& high)
{
    const ShapeMesh shape = MakeShape(spec.shape, spec.size, spec.segments);
    // Starting from a real vertex instead of zero keeps the bounds tight wherever the shape lies.
    // The mesh must have at least one vertex.
    low = shape.positions.front();
    high = low;
    for (const auto& p : shape.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const int positions = buffer.Accessor(buffer.Add(Flatten(shape.positions), TINYGLTF_TARGET_ARRAY_BUFFER),
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, shape.positions.size(),
                                          {low.x, low.y, low.z}, {high.x, high.y, high.z});
    const int normals = buffer.Accessor(buffer.Add(Flatten(shape.normals), TINYGLTF_TARGET_ARRAY_BUFFER),
                                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, shape.normals.size());
    // The component type has to match the 16-bit elements of ShapeMesh::indices.
    const int indices = buffer.Accessor(buffer.Add(shape.indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, shape.indices.size());

    const rt::Material source = MaterialFor(spec);
    tinygltf::Material material;
    material.name = spec.name + "_" + source.shader;
    material.pbrMetallicRoughness.baseColorFactor = {spec.color.r, spec.color.g, spec.color.b, spec.color.a};
    // Only a Lit model with alpha of at least 1 is opaque. Dissolve and AlphaBlend are written as
    // BLEND even for a solid colour, as with RedCube and its alpha of 1.
    material.alphaMode = spec.shader == ShaderKind::Lit && spec.color.a >= 1.0f ? "OPAQUE" : "BLEND";
    material.extras = rt::JsonToValue(source.ToJson());
    model.materials.push_back(material);

    tinygltf::Primitive primitive;
    primitive.attributes = {{"POSITION", positions}, {"NORMAL", normals}};
    primitive.indices = indices;
    primitive.material = static_cast<int>(model.materials.size() - 1);
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.name = spec.name;
    mesh.primitives.push_back(primitive);
    model.meshes.push_back(mesh);
    return static_cast<int>(model.meshes.size() - 1);
}

// The "click" clip: a bounce of the object's scale.
void AddClickAnimation(tinygltf::Model& model, BufferBuilder& buffer, const ModelSpec& spec, int node)
{
    const float t = spec.clickLength;
    // A length of 1.2 puts the keys at 0, 0.3, 0.6 and 1.2, with scales 1, 1.3, 0.9 and 1, so the
    // object ends at the size it started from. There are three scale values per time, and both
    // accessors therefore count times.size() elements.
    const std::vector<float> times{0.0f, 0.25f * t, 0.5f * t, t};
    const std::vector<float> scales{1, 1, 1, 1.3f, 1.3f, 1.3f, 0.9f, 0.9f, 0.9f, 1, 1, 1};
    tinygltf::AnimationSampler sampler;
    sampler.input = buffer.Accessor(buffer.Add(times, 0), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, times.size(),
                                    {0.0}, {static_cast<double>(t)});
    sampler.output = buffer.Accessor(buffer.Add(scales, 0), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, times.size());
    sampler.interpolation = "LINEAR";
    tinygltf::AnimationChannel channel;
    // Counts within this animation's own samplers, not across the model.
    channel.sampler = 0;
    channel.target_node = node;
    channel.target_path = "scale";
    tinygltf::Animation animation;
    animation.name = "click";
    animation.samplers.push_back(sampler);
    animation.channels.push_back(channel);
    if (!spec.clickEvents.empty()) animation.extras = rt::JsonToValue(rt::ClipEventsToJson(spec.clickEvents));
    model.animations.push_back(animation);
}

rt::NodeExtras BodyExtras(const ModelSpec& spec, const glm::vec3& low, const glm::vec3& high)
{
    rt::NodeExtras extras;
    if (spec.collider != ColliderKind::None) {
        rt::ColliderExtras collider;
        collider.shape = spec.collider == ColliderKind::Box ? rt::ColliderExtras::Shape::Box : rt::ColliderExtras::Shape::Sphere;
        // Mirrored into the runtime's axes like the mesh (z turns round).
        const glm::vec3 centre = (low + high) * 0.5f;
        collider.center = {centre.x, centre.y, -centre.z};
        // Turning z round moves the centre but not the extent, so the size needs no change of
        // sign.
        collider.size = high - low;
        collider.radius = spec.size / 2;
        collider.isTrigger = spec.isTrigger;
        extras.colliders.push_back(collider);
    }
    if (!spec.sound.empty()) extras.audioSource = rt::AudioSourceExtras{spec.sound, 1.0f, false, 0.0f};
    // The state "Play" refers to its clip by name, which must stay equal to the name
    // AddClickAnimation gives the animation. "Idle" has an empty clip name.
    if (spec.animator)
        extras.animator = rt::AnimatorExtras{"Idle", {{"Idle", ""}, {"Play", "click"}}, {{"Running", "bool", 0.0}}};
    return extras;
}

}  // namespace

Bytes WriteModel(const ModelSpec& spec)
{
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "arhunt-pack";
    BufferBuilder buffer(model);

    // Filled by AddMesh and read by BodyExtras, so the mesh has to be added first.
    glm::vec3 low, high;
    const int mesh = AddMesh(model, buffer, spec, low, high);

    tinygltf::Node root;
    root.name = spec.name;
    // Nodes are linked by position in model.nodes: 0 is the root, 1 the body and 2 the optional
    // sparks. The scene and the animation target rely on the same numbers.
    root.children = {1};
    tinygltf::Node body;
    body.name = "GameObject";
    body.mesh = mesh;
    const rt::NodeExtras extras = BodyExtras(spec, low, high);
    body.extras = rt::JsonToValue(extras.ToJson());
    model.nodes = {root, body};
    if (spec.particles) {
        tinygltf::Node sparks;
        sparks.name = "Sparks";
        // Half the size above the origin is the top of each shape: 0.15 for a size of 0.3.
        sparks.translation = {0.0, spec.size / 2, 0.0};
        rt::NodeExtras sparkExtras;
        rt::ParticleSystemExtras particles;
        particles.playOnAwake = false;
        particles.startColor = spec.color;
        sparkExtras.particleSystems.push_back(particles);
        sparks.extras = rt::JsonToValue(sparkExtras.ToJson());
        model.nodes.push_back(sparks);
        // The vector holds a copy of body, so the child must be set there; a change to the local
        // variable would no longer reach the model.
        model.nodes[1].children = {2};
    }
    if (spec.animator) AddClickAnimation(model, buffer, spec, 1);
    // Pads the end of the data, which the binary chunk of a glb needs to be a multiple of four.
    // This must follow the last Add; without an animation, the 16-bit indices come last and may
    // end halfway.
    model.buffers.front().data.resize((model.buffers.front().data.size() + 3) & ~std::size_t{3});

    tinygltf::Scene scene;
    scene.name = spec.name;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The last two arguments turn indented output off and the binary form on.
    if (!writer.WriteGltfSceneToStream(&model, out, false, true)) throw PackError("cannot write the model " + spec.name);
    const std::string glb = out.str();
    return Bytes(glb.begin(), glb.end());
}

}  // namespace pack
