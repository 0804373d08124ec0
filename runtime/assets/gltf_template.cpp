/*
 * Builds an object template from the bytes of a binary glTF. The bytes pass a nesting check, then
 * tinygltf parses them with file access and image decoding switched off, and a TemplateBuilder
 * walks the chosen scene depth first, reading vertices, indices and key times through an
 * AccessorReader. Clips are read before the nodes, because nodes with an animator need them.
 * Geometry, transforms and curves are all mirrored in z on the way in, and these conversions must
 * stay in step. Refusals surface as a std::runtime_error that starts with the template's name.
 */
#include "runtime/assets/gltf_template.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "runtime/assets/gltf_json.h"
#include "runtime/assets/template_extras.h"
#include "runtime/render/animation_curves.h"
#include "runtime/render/material.h"
#include "runtime/render/mesh.h"

namespace rt {
namespace {

// Shared limit for open JSON containers, for node depth below a scene root and for steps from an
// animated node up to its animator.
constexpr std::size_t kMaxDepth = 64;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// tinygltf turns JSON into its own values recursively, so a file nested thousands of levels deep
// would run the stack out inside it. The JSON chunk is measured first by an iterative SAX pass.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    // Ends the parse with tooDeep still false, so CheckJsonDepth returns and tinygltf reports the
    // error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Counts the container just opened. The 64th passes, the 65th sets tooDeep, and the false
    // returned stops the parser before it goes deeper.
    bool Enter()
    {
        tooDeep = ++depth > kMaxDepth;
        return !tooDeep;
    }
    bool Leave()
    {
        --depth;
        return true;
    }
    std::size_t depth = 0;
};

// Refuses a binary glTF whose JSON chunk nests deeper than kMaxDepth; anything else malformed is
// left for tinygltf to refuse with its own reason.
void CheckJsonDepth(std::span<const std::uint8_t> glb)
{
    constexpr std::size_t kChunkStart = 20;  // the 12-byte header, then the chunk's length and type
    if (glb.size() < kChunkStart || !std::equal(glb.begin() + 16, glb.begin() + 20, "JSON")) return;
    std::uint32_t length = 0;
    std::memcpy(&length, glb.data() + 12, 4);  // little-endian, as glTF is written and read here
    // The subtraction cannot wrap, as the size is at least 20 by now. A 100-byte file has room for
    // 80 bytes of JSON; a chunk claiming 81 is left to tinygltf.
    if (length > glb.size() - kChunkStart) return;
    DepthCheck check;
    nlohmann::json::sax_parse(glb.begin() + kChunkStart, glb.begin() + kChunkStart + length, &check);
    if (check.tooDeep) Fail("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
}


// Typed, bounds-checked reading of accessor data. An accessor's extent is checked against its
// buffer view and buffer before anything is allocated for it.
class AccessorReader {
public:
    explicit AccessorReader(const tinygltf::Model& model) : model(model) {}

    // Returns the elements packed one after another, whatever stride they had in the buffer: two
    // VEC3 elements give six floats. The component type, element type and normalized flag must
    // match exactly, since nothing is converted. An accessor with no elements gives an empty
    // vector.
    std::vector<float> Floats(int index, int type) const
    {
        const auto& accessor = Accessor(index);
        if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.type != type || accessor.normalized)
            Fail("accessor " + std::to_string(index) + " is not of the float kind expected");
        const std::size_t components = static_cast<std::size_t>(tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type)));
        const Extent extent = Locate(accessor, components * sizeof(float));
        std::vector<float> values(extent.count * components);
        for (std::size_t i = 0; i < extent.count; ++i)
            std::memcpy(&values[i * components], extent.base + i * extent.stride, components * sizeof(float));
        return values;
    }

    // Widens 8, 16 or 32 bit indices to 32 bits. vertexCount is the count of the primitive's own
    // vertices, and each index is held below it, so BuildMesh can add its vertex offset and use
    // the result without a further check.
    std::vector<std::uint32_t> Indices(int index, std::size_t vertexCount) const
    {
        const auto& accessor = Accessor(index);
        if (accessor.type != TINYGLTF_TYPE_SCALAR) Fail("index accessor " + std::to_string(index) + " is not scalar");
        std::size_t size = 0;
        switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: size = 1; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: size = 2; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: size = 4; break;
        default: Fail("index accessor " + std::to_string(index) + " has no unsigned integer type");
        }
        const Extent extent = Locate(accessor, size);
        std::vector<std::uint32_t> values(extent.count);
        for (std::size_t i = 0; i < extent.count; ++i) {
            const std::uint8_t* element = extent.base + i * extent.stride;
            std::uint32_t value = 0;
            if (size == 1) value = *element;
            // Low byte first: 0x34 0x12 gives 0x1234. Built from bytes, so the element need not be
            // aligned.
            if (size == 2) value = static_cast<std::uint32_t>(element[0] | element[1] << 8);
            if (size == 4) std::memcpy(&value, element, 4);
            if (value >= vertexCount) Fail("index accessor " + std::to_string(index) + " points past the vertices");
            values[i] = value;
        }
        return values;
    }

    // Animation key times: finite and ascending, or the template is refused (a sampler relies
    // on both).
    std::vector<float> KeyTimes(int index, const std::string& animation) const
    {
        auto times = Floats(index, TINYGLTF_TYPE_SCALAR);
        // Tested before the order, because comparisons with NaN are false and would let is_sorted
        // pass unordered times.
        if (!std::all_of(times.begin(), times.end(), [](float t) { return std::isfinite(t); }))
            Fail("animation " + animation + ": key times must be finite numbers");
        if (!std::is_sorted(times.begin(), times.end())) Fail("animation " + animation + ": key times must ascend");
        return times;
    }

private:
    // A run of elements inside a model buffer, which it does not own. With a count of zero the
    // base is null and must not be read.
    struct Extent {
        const std::uint8_t* base = nullptr;
        std::size_t stride = 0;
        std::size_t count = 0;
    };

    const tinygltf::Accessor& Accessor(int index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) Fail("no accessor " + std::to_string(index));
        const auto& accessor = model.accessors[static_cast<std::size_t>(index)];
        if (accessor.sparse.isSparse) Fail("sparse accessor " + std::to_string(index) + " is not supported");
        return accessor;
    }

    // Where the accessor's elements lie in its buffer; every sum and product is checked
    // before it is formed, so no count can wrap round into a small size.
    Extent Locate(const tinygltf::Accessor& accessor, std::size_t elementSize) const
    {
        // No elements means no bytes to find, so a missing buffer view is accepted here.
        if (accessor.count == 0) return {};
        if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size())
            Fail("an accessor has no buffer view");
        const auto& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) Fail("a buffer view has no buffer");
        const auto& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
        const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
        if (stride < elementSize || view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset ||
            accessor.byteOffset > view.byteLength)
            Fail("an accessor reaches past its buffer");
        const std::size_t room = view.byteLength - accessor.byteOffset;
        // The last element needs only its own size, not a full stride. With 44 bytes of room,
        // 12-byte elements and a stride of 16, (44 - 12) / 16 is 2, so three elements fit: the
        // last starts at 32 and ends at 44. Testing room first keeps the subtraction from
        // wrapping.
        if (room < elementSize || (accessor.count - 1) > (room - elementSize) / stride)
            Fail("an accessor reaches past its buffer");
        return {buffer.data() + view.byteOffset + accessor.byteOffset, stride, accessor.count};
    }

    const tinygltf::Model& model;
};

// Carries a point or normal from glTF's right-handed axes to the left-handed ones used here.
// Applying it twice gives the original back.
glm::vec3 Mirror(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// Used when the extras name no shader. Only BLEND selects the alpha shader; MASK and OPAQUE both
// come out lit. A base colour without four numbers counts as opaque white.
Material DefaultMaterial(const tinygltf::Material& source)
{
    Material material;
    const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
    const glm::vec4 color = factor.size() == 4 ? glm::vec4(factor[0], factor[1], factor[2], factor[3]) : glm::vec4(1.0f);
    material.shader = source.alphaMode == "BLEND" ? Material::kAlphaBlendShader : Material::kLitShader;
    material.SetColor(color);
    if (source.alphaMode == "BLEND") material.SetFloat("_Alpha", color.a);
    return material;
}

// Turns a parsed model into template nodes and clips. The constructor derives the parent links,
// which glTF does not store, and CurvesFor depends on them. Clips and CurvesFor change nothing,
// while Node updates the mesh cache, the set of nodes being visited and animatorPlaced. The model
// is held by reference and has to outlive the builder.
class TemplateBuilder {
public:
    explicit TemplateBuilder(const tinygltf::Model& model) : model(model), reader(model), parents(model.nodes.size(), -1)
    {
        // A child index out of range is skipped here, because Node refuses it if the scene reaches
        // it. Nodes listed under no parent keep -1.
        for (std::size_t i = 0; i < model.nodes.size(); ++i)
            for (int child : model.nodes[i].children)
                if (child >= 0 && static_cast<std::size_t>(child) < parents.size()) parents[static_cast<std::size_t>(child)] = static_cast<int>(i);
    }

    // The index must be valid. Node names and curve paths both come from here, so an unnamed node
    // 7 is node7 in both and the two agree.
    std::string NodeName(int index) const
    {
        const auto& name = model.nodes[static_cast<std::size_t>(index)].name;
        return name.empty() ? "node" + std::to_string(index) : name;
    }

    // The keyframes that move the animator's node (-1: the template root that holds several
    // scene roots) and its descendants; channels aimed elsewhere are left out.
    std::shared_ptr<const AnimationCurves> CurvesFor(int animatorNode) const
    {
        auto curves = std::make_shared<AnimationCurves>();
        // Clips come back in the order of model.animations, so clips[a] names animation a,
        // including the made-up name of an unnamed one.
        const auto clips = Clips();
        for (std::size_t a = 0; a < model.animations.size(); ++a) {
            const auto& animation = model.animations[a];
            for (const auto& channel : animation.channels) {
                auto curve = Curve(animation, channel, animatorNode);
                if (curve) curves->byClip[clips[a].name].push_back(std::move(*curve));
            }
        }
        if (curves->byClip.empty()) return nullptr;
        return curves;
    }

    // Makes one clip per animation, at the same index. A clip lasts until the latest key of its
    // samplers: with samplers ending at 1.0 and 2.5 the length becomes 2.5.
    std::vector<AnimationClip> Clips() const
    {
        std::vector<AnimationClip> clips;
        for (std::size_t i = 0; i < model.animations.size(); ++i) {
            const auto& animation = model.animations[i];
            AnimationClip clip;
            clip.name = animation.name.empty() ? "clip" + std::to_string(i) : animation.name;
            for (const auto& sampler : animation.samplers) {
                const auto times = reader.KeyTimes(sampler.input, clip.name);
                if (!times.empty()) clip.length = std::max(clip.length, times.back());
            }
            for (auto& event : ClipEventsFromJson(ValueToJson(animation.extras))) clip.AddEvent(std::move(event));
            clips.push_back(std::move(clip));
        }
        return clips;
    }

    // Builds the node and, by recursion, everything below it. The index comes straight from the
    // file, so it is checked before use; depth is 0 for a scene root and grows by one per level.
    TemplateNode Node(int index, const std::vector<AnimationClip>& clips, std::size_t depth)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) Fail("no node " + std::to_string(index));
        // visiting holds the nodes from the scene root down to this one, so a failed insert means
        // a cycle. The depth test comes first and bounds the recursion on its own.
        if (depth > kMaxDepth || !visiting.insert(index).second) Fail("node " + std::to_string(index) + " is its own ancestor");
        const auto& source = model.nodes[static_cast<std::size_t>(index)];
        TemplateNode node;
        node.name = NodeName(index);
        try {
            ReadTransform(source, node);
            if (source.mesh >= 0) node.components.push_back(Renderer(source.mesh));
            const NodeExtras extras = NodeExtras::FromJson(ValueToJson(source.extras));
            // Tells ReadGltfTemplate that the file names its own animator, which keeps it from
            // adding one to the root.
            if (extras.animator) animatorPlaced = true;
            for (auto& spec : extras.ToComponents(clips)) {
                if (spec.type == "Animator") spec.data = CurvesFor(index);
                node.components.push_back(std::move(spec));
            }
        } catch (const std::exception& e) {
            // Adds the node's name. Children are built outside the try, so a message names the
            // failing node alone and not each ancestor as well.
            Fail("node " + node.name + ": " + e.what());
        }
        for (int child : source.children) node.children.push_back(Node(child, clips, depth + 1));
        // Taken out once the subtree is done, so a node reached again by another branch is not
        // mistaken for a cycle; it is built a second time.
        visiting.erase(index);
        return node;
    }

    bool animatorPlaced = false;

private:
    // Makes one channel's curve, with a path relative to the animator. Nothing is returned for
    // channels that do not concern it; broken data in one that does refuses the template.
    std::optional<TransformCurve> Curve(const tinygltf::Animation& animation, const tinygltf::AnimationChannel& channel,
                                        int animatorNode) const
    {
        static const std::map<std::string, TransformCurve::Property> properties{
            {"translation", TransformCurve::Property::Position},
            {"rotation", TransformCurve::Property::Rotation},
            {"scale", TransformCurve::Property::Scale}};
        const auto property = properties.find(channel.target_path);
        if (property == properties.end()) return std::nullopt;  // morph weights are not animated
        if (channel.target_node < 0 || static_cast<std::size_t>(channel.target_node) >= model.nodes.size()) return std::nullopt;
        std::vector<std::string> names;
        int node = channel.target_node;
        // Climbs from the target to the animator. With Root above Arm above Hand and the animator
        // on Root, a channel for Hand collects Hand, Arm and becomes Arm/Hand; one for Root itself
        // has an empty path. For animator -1 the climb ends above the scene root, whose name then
        // opens the path. The step limit ends a cycle among parents.
        for (std::size_t steps = 0; node != animatorNode; ++steps) {
            if (node < 0 || steps > kMaxDepth) return std::nullopt;  // not below the animator
            names.push_back(NodeName(node));
            node = parents[static_cast<std::size_t>(node)];
        }
        if (channel.sampler < 0 || static_cast<std::size_t>(channel.sampler) >= animation.samplers.size())
            Fail("animation " + animation.name + ": a channel without a sampler");
        const auto& sampler = animation.samplers[static_cast<std::size_t>(channel.sampler)];

        TransformCurve curve;
        curve.property = property->second;
        for (auto it = names.rbegin(); it != names.rend(); ++it) curve.path += (curve.path.empty() ? "" : "/") + *it;
        curve.step = sampler.interpolation == "STEP";
        curve.times = reader.KeyTimes(sampler.input, animation.name);
        const bool rotation = curve.property == TransformCurve::Property::Rotation;
        const std::size_t width = rotation ? 4 : 3;
        const auto output = reader.Floats(sampler.output, rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3);
        // A cubic spline keeps an in-tangent, the value and an out-tangent per key; the value is
        // followed linearly.
        const std::size_t stride = sampler.interpolation == "CUBICSPLINE" ? 3 : 1;
        const std::size_t offset = stride == 3 ? 1 : 0;
        // This also keeps the reads below inside output: five cubic rotation keys need 5 * 4 * 3 =
        // 60 floats.
        if (output.size() != curve.times.size() * width * stride)
            Fail("animation " + animation.name + ": keys and values differ in count");
        for (std::size_t i = 0; i < curve.times.size(); ++i) {
            // Key 2 of a cubic rotation starts at (2 * 3 + 1) * 4 = 28, past its in-tangent; key 2
            // of a linear position starts at 2 * 3 = 6.
            const float* v = &output[(i * stride + offset) * width];
            if (curve.property == TransformCurve::Property::Position) curve.values.push_back({v[0], v[1], -v[2], 0.0f});
            if (curve.property == TransformCurve::Property::Scale) curve.values.push_back({v[0], v[1], v[2], 0.0f});
            // The same sign changes as in ReadTransform, so a keyed pose and a resting pose agree.
            if (rotation) curve.values.push_back({-v[0], -v[1], v[2], v[3]});
        }
        return curve;
    }

    static void ReadTransform(const tinygltf::Node& source, TemplateNode& node)
    {
        // A matrix takes the place of separate translation, rotation and scale, so the method
        // returns after it. Parts the file leaves out keep TemplateNode's defaults.
        if (source.matrix.size() == 16) {
            glm::dmat4 matrix = glm::make_mat4(source.matrix.data());
            const glm::dmat4 mirror = glm::scale(glm::dmat4(1.0), glm::dvec3(1, 1, -1));
            // Mirrored on both sides, because points going in and points coming out are both in
            // mirrored axes. A translation of (1, 2, 3) becomes (1, 2, -3).
            matrix = mirror * matrix * mirror;
            glm::dvec3 scale, translation, skew;
            glm::dquat rotation;
            glm::dvec4 perspective;
            if (!glm::decompose(matrix, scale, rotation, translation, skew, perspective)) Fail("a matrix that is no transform");
            node.position = glm::vec3(translation);
            node.rotation = glm::quat(rotation);
            node.scale = glm::vec3(scale);
            return;
        }
        if (source.translation.size() == 3)
            node.position = Mirror({source.translation[0], source.translation[1], source.translation[2]});
        if (source.rotation.size() == 4)  // glTF order x, y, z, w; mirroring z negates x and y
            node.rotation = glm::quat(static_cast<float>(source.rotation[3]), static_cast<float>(-source.rotation[0]),
                                      static_cast<float>(-source.rotation[1]), static_cast<float>(source.rotation[2]));
        if (source.scale.size() == 3) node.scale = {source.scale[0], source.scale[1], source.scale[2]};
    }

    // Gives the spec for one node: materials and bounds as JSON, the mesh itself as a shared
    // pointer. The caller has ruled out a negative index. Materials keep the order of the
    // submeshes.
    ComponentSpec Renderer(int meshIndex)
    {
        if (static_cast<std::size_t>(meshIndex) >= model.meshes.size()) Fail("no mesh " + std::to_string(meshIndex));
        auto& built = meshes[meshIndex];
        if (!built.mesh) built = BuildMesh(model.meshes[static_cast<std::size_t>(meshIndex)]);
        nlohmann::json materials = nlohmann::json::array();
        for (const auto& material : built.materials) materials.push_back(material.ToJson());
        const Bounds& b = built.mesh->bounds;
        nlohmann::json bounds = {{"center", {b.center.x, b.center.y, b.center.z}}, {"size", {b.size.x, b.size.y, b.size.z}}};
        return {"MeshRenderer", {{"materials", materials}, {"bounds", bounds}}, built.mesh};
    }

    struct BuiltMesh {
        std::shared_ptr<const Mesh> mesh;
        std::vector<Material> materials;
    };

    // Joins all primitives into one set of vertex and index arrays, with one submesh and one
    // material per primitive at the same position in both lists.
    BuiltMesh BuildMesh(const tinygltf::Mesh& source)
    {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = source.name;
        BuiltMesh built;
        for (const auto& primitive : source.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
                Fail("mesh " + source.name + ": only triangles are supported");
            auto position = primitive.attributes.find("POSITION");
            if (position == primitive.attributes.end()) Fail("mesh " + source.name + ": a primitive without positions");
            // Vertices gathered before this primitive; its indices count from zero and are shifted
            // by this.
            const auto first = static_cast<std::uint32_t>(mesh->positions.size());
            const auto positions = reader.Floats(position->second, TINYGLTF_TYPE_VEC3);
            const std::size_t count = positions.size() / 3;
            for (std::size_t i = 0; i < count; ++i)
                mesh->positions.push_back(Mirror({positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}));
            if (auto normal = primitive.attributes.find("NORMAL"); normal != primitive.attributes.end()) {
                const auto normals = reader.Floats(normal->second, TINYGLTF_TYPE_VEC3);
                if (normals.size() != positions.size()) Fail("mesh " + source.name + ": normals and positions differ in count");
                for (std::size_t i = 0; i < count; ++i)
                    mesh->normals.push_back(Mirror({normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]}));
            }
            if (auto uv = primitive.attributes.find("TEXCOORD_0"); uv != primitive.attributes.end()) {
                const auto uvs = reader.Floats(uv->second, TINYGLTF_TYPE_VEC2);
                if (uvs.size() / 2 != count) Fail("mesh " + source.name + ": uvs and positions differ in count");
                for (std::size_t i = 0; i < count; ++i) mesh->uvs.push_back({uvs[2 * i], uvs[2 * i + 1]});
            }
            std::vector<std::uint32_t> indices;
            if (primitive.indices >= 0) {
                indices = reader.Indices(primitive.indices, count);
            } else {
                indices.resize(count);
                for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
            }
            // The loop below reads three at a time and would run past the end otherwise. After
            // four earlier vertices, corners 0, 1, 2 are stored as 4, 6, 5.
            if (indices.size() % 3 != 0) Fail("mesh " + source.name + ": an index count that is no multiple of three");
            const auto firstIndex = static_cast<std::uint32_t>(mesh->indices.size());
            // Mirroring turns the winding round; swap two corners to keep faces outward.
            for (std::size_t i = 0; i < indices.size(); i += 3)
                mesh->indices.insert(mesh->indices.end(), {first + indices[i], first + indices[i + 2], first + indices[i + 1]});
            mesh->subMeshes.push_back({firstIndex, static_cast<std::uint32_t>(indices.size())});
            built.materials.push_back(PrimitiveMaterial(primitive.material));
        }
        // The tests inside the loop pass over a primitive with no normals at all: 4 normals for 7
        // positions would no longer line up by index.
        if (!mesh->normals.empty() && mesh->normals.size() != mesh->positions.size())
            Fail("mesh " + source.name + ": some primitives have normals and some not");
        if (!mesh->uvs.empty() && mesh->uvs.size() != mesh->positions.size())
            Fail("mesh " + source.name + ": some primitives have uvs and some not");
        if (!mesh->positions.empty()) {
            glm::vec3 low = mesh->positions.front(), high = low;
            for (const auto& p : mesh->positions) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
            mesh->bounds = Bounds::FromMinMax(low, high);
        }
        built.mesh = std::move(mesh);
        return built;
    }

    // Three sources in turn: opaque white for no material, the full material from extras that name
    // a shader, else what glTF's own fields give.
    Material PrimitiveMaterial(int index) const
    {
        if (index < 0) {
            Material material;
            material.shader = Material::kLitShader;
            material.SetColor(glm::vec4(1.0f));
            return material;
        }
        if (static_cast<std::size_t>(index) >= model.materials.size()) Fail("no material " + std::to_string(index));
        const auto& source = model.materials[static_cast<std::size_t>(index)];
        const nlohmann::json extras = ValueToJson(source.extras);
        if (!extras.is_object() || !extras.contains("shader")) return DefaultMaterial(source);
        try {
            return Material::FromJson(extras);
        } catch (const std::exception& e) {
            Fail("material " + source.name + ": " + e.what());
        }
    }

    const tinygltf::Model& model;
    AccessorReader reader;
    std::vector<int> parents;
    std::map<int, BuiltMesh> meshes;  // a mesh used by several nodes is built once
    std::set<int> visiting;
};

// Refuses every file access: a template is read from its own bytes only.
bool NoFileExists(const std::string&, void*) { return false; }
std::string KeepPath(const std::string& path, void*) { return path; }
bool NoRead(std::vector<unsigned char>*, std::string* error, const std::string& path, void*)
{
    if (error) *error = "external file " + path + " refused";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Images are not decoded here: textures travel as their own bundle assets.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    // False would make tinygltf fail the whole load.
    return true;
}

}  // namespace

std::shared_ptr<Template> ReadGltfTemplate(std::span<const std::uint8_t> glb, const std::string& name)
{
    const std::string where = "template " + name + ": ";
    // tinygltf takes the length as unsigned int, and the cast below would cut a larger one short.
    if (glb.size() > std::numeric_limits<unsigned int>::max()) Fail(where + "too large");
    try {
        CheckJsonDepth(glb);
    } catch (const std::runtime_error& e) {
        Fail(where + e.what());
    }
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({NoFileExists, KeepPath, NoRead, NoWrite, nullptr});
    loader.SetImageLoader(SkipImage, nullptr);
    tinygltf::Model model;
    std::string error, warning;
    if (!loader.LoadBinaryFromMemory(&model, &error, &warning, glb.data(), static_cast<unsigned int>(glb.size())))
        Fail(where + (error.empty() ? "not a glTF binary" : error));
    try {
        if (model.scenes.empty()) Fail("no scene");
        // A file without a default scene has -1 here and gets its first scene.
        const std::size_t sceneIndex = model.defaultScene >= 0 ? static_cast<std::size_t>(model.defaultScene) : 0;
        if (sceneIndex >= model.scenes.size()) Fail("no scene " + std::to_string(sceneIndex));
        const auto& scene = model.scenes[sceneIndex];
        TemplateBuilder builder(model);
        const std::vector<AnimationClip> clips = builder.Clips();
        std::vector<TemplateNode> roots;
        for (int index : scene.nodes) roots.push_back(builder.Node(index, clips, 0));
        // A template has one root. Several scene nodes, or none, are put under a new root with the
        // template's name.
        const bool wrapped = roots.size() != 1;
        TemplateNode root;
        if (!wrapped) {
            root = std::move(roots.front());
        } else {
            root.name = name;
            root.children = std::move(roots);
        }
        if (!clips.empty() && !builder.animatorPlaced) {
            // Clips with no animator named for them play on the template's root.
            NodeExtras extras;
            extras.animator.emplace();
            for (auto& spec : extras.ToComponents(clips)) {
                // Under an added root the paths must start with a scene node's name, which -1
                // brings about.
                spec.data = builder.CurvesFor(wrapped ? -1 : scene.nodes.front());
                root.components.push_back(std::move(spec));
            }
        }
        return std::make_shared<Template>(std::move(root));
    } catch (const std::exception& e) {
        Fail(where + e.what());
    }
}

}  // namespace rt
