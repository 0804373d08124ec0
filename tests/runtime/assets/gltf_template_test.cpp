/*
 * Each test writes a glTF binary from a generated model spec, lets the runtime read it back into a
 * template, and compares nodes, component specs and mesh data with what the spec described. Where
 * the writer cannot produce the wanted input, the finished bytes go through tinygltf to have one
 * detail bent, or a container holding nothing but JSON is built by hand. The later tests feed the
 * reader broken input: named faults must end in a `std::runtime_error` whose text gives the
 * reason, and single damaged bytes may end in that exception or in a template.
 */
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <fstream>
#include <sstream>

#include "model_fixture.h"
#include "runtime/assets/gltf_template.h"
#include "runtime/render/mesh.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

std::shared_ptr<rt::Template> Read(const pack::ModelSpec& spec) { return rt::ReadGltfTemplate(pack::WriteModel(spec), spec.name); }

// Rewrites a generated model through tinygltf, so that a test can bend one detail.
template <class Edit>
pack::Bytes Edited(const pack::ModelSpec& spec, Edit edit)
{
    const pack::Bytes glb = pack::WriteModel(spec);
    tinygltf::TinyGLTF io;
    tinygltf::Model model;
    std::string error, warning;
    // A fatal assertion needs a function that returns void, so a failed load is only recorded here
    // and `edit` still runs on whatever was loaded.
    EXPECT_TRUE(io.LoadBinaryFromMemory(&model, &error, &warning, glb.data(), static_cast<unsigned>(glb.size()))) << error;
    edit(model);
    std::ostringstream out;
    // The two flags turn pretty printing off and binary output on; the reader is thus given the
    // same container form as the one the model writer makes.
    io.WriteGltfSceneToStream(&model, out, false, true);
    const std::string bytes = out.str();
    return pack::Bytes(bytes.begin(), bytes.end());
}

// A glTF binary of just a JSON chunk.
pack::Bytes Glb(std::string json)
{
    // A GLB chunk has to end on a four-byte boundary, and JSON is padded with spaces because they
    // do not change its meaning: 61 bytes grow to 64, while 64 stay 64.
    json.resize((json.size() + 3) & ~std::size_t{3}, ' ');
    const auto u32 = [](pack::Bytes& out, std::uint32_t v) {
        // GLB numbers are little-endian, so the lowest byte goes out first: 84 becomes 84, 0, 0,
        // 0.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    pack::Bytes out{'g', 'l', 'T', 'F'};
    u32(out, 2);
    // The total length counts the 12-byte file header and the 8-byte chunk header too, so 64 bytes
    // of JSON give 84. The padding must therefore be done before this line.
    u32(out, static_cast<std::uint32_t>(20 + json.size()));
    u32(out, static_cast<std::uint32_t>(json.size()));
    u32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    return out;
}

TEST(GltfTemplate, KeepsNodeNamesAndHierarchyWithTheChildGameObject)
{
    const auto loaded = Read(Model("RedCube"));
    EXPECT_EQ(loaded->name(), "RedCube");
    const auto* body = Child(loaded->root, "GameObject");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(Child(*body, "Sparks"), nullptr);
    EXPECT_FLOAT_EQ(Child(*body, "Sparks")->position.y, 0.15f);
}

TEST(GltfTemplate, RendererCarriesBoundsMaterialsAndAnOutwardFacingMesh)
{
    struct Case {
        const char* model;
        const char* shader;
        const char* property;
    };
    for (const Case& c : {Case{"RedCube", "3d/dissolve", "_progress"}, Case{"BlueBall", "3d/alpha-blend", "_Alpha"},
                          Case{"GreenDrum", "3d/lit", nullptr}}) {
        SCOPED_TRACE(c.model);
        const auto loaded = Read(Model(c.model));
        const auto* renderer = Spec(*Child(loaded->root, "GameObject"), "MeshRenderer");
        ASSERT_NE(renderer, nullptr);
        // `at` throws on an empty list, which fails the test with a message, whereas `[]` on a
        // constant json array does not check its range.
        const json& material = renderer->properties["materials"].at(0);
        EXPECT_EQ(material["shader"], c.shader);
        if (c.property) {
            EXPECT_TRUE(material["floats"].contains(c.property));
        }
        EXPECT_EQ(material["colors"]["_Color"].size(), 4u);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(renderer->properties["bounds"]["size"][axis].get<float>(), 0.3f, 1e-4f);
            EXPECT_NEAR(renderer->properties["bounds"]["center"][axis].get<float>(), 0.0f, 1e-4f);
        }

        // The spec holds its data without a type, and this cast checks nothing: it relies on a
        // MeshRenderer's data being an `rt::Mesh`.
        const auto mesh = std::static_pointer_cast<const rt::Mesh>(renderer->data);
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->subMeshes.size(), 1u);
        // The loop below looks up normals with position indices, so the two arrays must run in
        // parallel.
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
        // After mirroring into the runtime's axes every face must still wind towards its normal.
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const auto& a = mesh->positions[mesh->indices[i]];
            const auto& b = mesh->positions[mesh->indices[i + 1]];
            const auto& c2 = mesh->positions[mesh->indices[i + 2]];
            // The cross product points to the side from which the winding is seen: corners
            // (0,0,0), (1,0,0), (0,1,0) give (0,0,1). Mirroring one axis reverses that relation,
            // so positions and normals mirrored without swapping two indices of each triangle
            // would make the dot product below negative.
            const glm::vec3 face = glm::cross(b - a, c2 - a);
            // The length is twice the triangle's area. A triangle that has collapsed to a line or
            // point faces nowhere, so it is passed over.
            if (glm::length(face) < 1e-9f) continue;
            ASSERT_GT(glm::dot(face, mesh->normals[mesh->indices[i]]), 0.0f) << "triangle " << i / 3;
        }
    }
}

TEST(GltfTemplate, ExtrasBecomeColliderAudioParticleAndAnimatorSpecs)
{
    const auto cube = Read(Model("RedCube"));
    const auto& body = *Child(cube->root, "GameObject");
    const auto* box = Spec(body, "BoxCollider");
    ASSERT_NE(box, nullptr);
    // This compares the whole object, so an additional key fails it as well. Numbers compare by
    // value: -0.0 equals 0.0, but the sizes must be exactly the float nearest to 0.3.
    EXPECT_EQ(box->properties, (json{{"center", {0.0f, 0.0f, -0.0f}}, {"size", {0.3f, 0.3f, 0.3f}}, {"isTrigger", false}}));
    EXPECT_EQ(Spec(body, "AudioSource")->properties["clip"], "click");
    EXPECT_EQ(Spec(body, "AudioSource")->properties["spatialBlend"], 0.0f);
    EXPECT_EQ(Spec(*Child(body, "Sparks"), "ParticleSystem")->properties["playOnAwake"], false);

    const auto* animator = Spec(body, "Animator");
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->properties["clips"].size(), 1u);
    EXPECT_EQ(animator->properties["clips"][0]["name"], "click");
    EXPECT_FLOAT_EQ(animator->properties["clips"][0]["length"].get<float>(), 1.2f);
    EXPECT_EQ(animator->properties["states"][1], (json{{"name", "Play"}, {"clip", "click"}}));
    // The animator belongs to the node whose extras describe it; the root gets one only when no
    // node does, as ClipsWithoutAnAnimatorPlayOnTheRoot shows.
    EXPECT_EQ(Spec(cube->root, "Animator"), nullptr);

    const auto ball = Read(Model("BlueBall"));
    const auto* sphere = Spec(*Child(ball->root, "GameObject"), "SphereCollider");
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->properties["radius"].get<float>(), 0.15f);

    const auto drum = Read(Model("GreenDrum"));  // no collider, no sound
    EXPECT_EQ(Spec(*Child(drum->root, "GameObject"), "BoxCollider"), nullptr);
    EXPECT_EQ(Spec(*Child(drum->root, "GameObject"), "AudioSource"), nullptr);
    const auto cone = Read(Model("GoldCone"));  // no animator
    EXPECT_EQ(Spec(*Child(cone->root, "GameObject"), "Animator"), nullptr);
}

TEST(GltfTemplate, ClipLengthIsTheLatestSamplerTimeAndEventsComeFromExtras)
{
    auto spec = Model("RedCube");
    spec.clickLength = 2.5f;
    // The events are listed latest first on purpose, so that the order checked below has to come
    // from sorting by time.
    spec.clickEvents = {{1.05f, "ClickCallback", {}}, {0.5f, "DoRun", {}}};
    const auto loaded = Read(spec);
    const json& clip = Spec(*Child(loaded->root, "GameObject"), "Animator")->properties["clips"][0];
    EXPECT_FLOAT_EQ(clip["length"].get<float>(), 2.5f);
    ASSERT_EQ(clip["events"].size(), 2u);
    EXPECT_EQ(clip["events"][0]["function"], "DoRun");  // in time order
    EXPECT_FLOAT_EQ(clip["events"][1]["time"].get<float>(), 1.05f);
}

TEST(GltfTemplate, ClipsWithoutAnAnimatorPlayOnTheRoot)
{
    // Emptying the extras removes the animator's description, while the animation itself stays in
    // the file and still has to be playable.
    const auto glb = Edited(Model("RedCube"), [](tinygltf::Model& model) { model.nodes[1].extras = tinygltf::Value(); });
    const auto loaded = rt::ReadGltfTemplate(glb, "RedCube");
    const auto* animator = Spec(loaded->root, "Animator");
    ASSERT_NE(animator, nullptr);
    EXPECT_FALSE(animator->properties.contains("states"));  // one state per clip
    EXPECT_EQ(animator->properties["clips"][0]["name"], "click");
}

TEST(GltfTemplate, NodeTransformsAreMirroredIntoLeftHandedAxes)
{
    const auto glb = Edited(Model("GoldCone"), [](tinygltf::Model& model) {
        model.nodes[1].translation = {1.0, 2.0, 3.0};
        // tinygltf keeps a quaternion as x, y, z, w, unlike the glm constructor, which takes w
        // first. Half of 90 degrees is 45, whose sine and cosine are both 0.7071068.
        model.nodes[1].rotation = {0.0, 0.7071068, 0.0, 0.7071068};  // 90 degrees about y
    });
    const auto loaded = rt::ReadGltfTemplate(glb, "GoldCone");
    const auto& body = *Child(loaded->root, "GameObject");
    // Exact comparison works because mirroring only changes the sign of z, and 1, 2 and 3 have
    // exact float values.
    EXPECT_EQ(body.position, glm::vec3(1.0f, 2.0f, -3.0f));
    // +x turns to -z in glTF; mirrored, to +z.
    const glm::vec3 turned = body.rotation * glm::vec3(1, 0, 0);
    // A rotation copied over without mirroring would give -1 here.
    EXPECT_NEAR(turned.z, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
}

TEST(GltfTemplate, MalformedTemplatesAreRefusedWithAReason)
{
    const pack::ModelSpec spec = Model("RedCube");
    const pack::Bytes good = pack::WriteModel(spec);
    testing_support::TempDir dir;  // an external file that exists, yet must not be read
    // The file holds just the four bytes that `byteLength` declares, so a wrong size cannot be the
    // cause of the refusal.
    std::ofstream(dir.path() / "secret.bin") << "1234";
    const std::string external = R"({"asset": {"version": "2.0"}, "buffers": [{"uri": ")" +
                                 (dir.path() / "secret.bin").string() + R"(", "byteLength": 4}]})";
    struct Case {
        const char* name;
        pack::Bytes bytes;
        const char* reason;
    };
    // The first three cases ask only for the prefix with the template's name; the others ask for
    // the specific reason. Cutting accessors 0 and 1 to three elements leaves vertices 0 to 2, so
    // any higher index has nothing to point at. The cycle comes from naming node 0, which already
    // stands above node 1, as a child of node 1.
    const std::vector<Case> cases{
        {"empty", {}, "template Bad: "},
        {"truncated", pack::Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "template Bad: "},
        {"not glTF", pack::Bytes(100, 'x'), "template Bad: "},
        {"accessor past its buffer",
         Edited(spec, [](tinygltf::Model& m) { m.accessors[0].count = 100000; }), "reaches past its buffer"},
        {"index past the vertices", Edited(spec, [](tinygltf::Model& m) { m.accessors[0].count = m.accessors[1].count = 3; }),
         "points past the vertices"},
        {"external buffer", Glb(external), "File not found"},
        {"bad collider", Edited(spec, [](tinygltf::Model& m) {
             m.nodes[1].extras = tinygltf::Value(tinygltf::Value::Object{{"colliders", tinygltf::Value(1)}});
         }), "extras.colliders must be a list"},
        {"node cycle", Edited(spec, [](tinygltf::Model& m) { m.nodes[1].children = {0}; }), "its own ancestor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            rt::ReadGltfTemplate(c.bytes, "Bad");
            // Reached only when the reader returned normally. An exception of a type other than
            // `std::runtime_error` is not caught here and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(GltfTemplate, DamagedBytesAreReadOrRefusedButNeverCrash)
{
    const pack::Bytes good = pack::WriteModel(Model("RedCube"));
    std::size_t refused = 0;
    // Every 7th byte in turn, flipped: header, JSON and binary chunk all get hit.
    for (std::size_t at = 0; at < good.size(); at += 7) {
        // Each round starts from the intact bytes, so damage does not add up.
        pack::Bytes damaged = good;
        // Exclusive-or with a value other than zero always changes the byte: the leading 'g',
        // 0x67, becomes 0xC2.
        damaged[at] ^= 0xA5;
        try {
            rt::ReadGltfTemplate(damaged, "Damaged");
        } catch (const std::runtime_error&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0u);
}

}  // namespace
