// The downloaded files that once broke a parser: each is refused with the loader's own error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "../core/log_capture.h"
#include "runtime/assets/asset_bundle.h"
#include "runtime/assets/gltf_template.h"
#include "runtime/assets/template_extras.h"
#include "runtime/assets/texture.h"
#include "runtime/audio/audio_clip.h"
#include "runtime/core/template.h"
#include "runtime/device/files.h"
#include "runtime/render/material.h"

// Under AddressSanitizer an allocation beyond 256 MB fails this program: a loader must check a
// size a file declares before it allocates for it.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=256"; }

namespace {

using Bytes = std::vector<std::uint8_t>;

// Malformed text throws nlohmann's own exception, which is no std::runtime_error, so a test file
// must be valid JSON for its case to reach the loader's check.
nlohmann::json Json(const Bytes& bytes) { return nlohmann::json::parse(bytes.begin(), bytes.end()); }

// One file with the loader to give it to. The loader's result is thrown away: the case passes only
// if the call throws.
struct BadInput {
    const char* file;
    std::function<void(const Bytes&)> load;
    const char* error;  // the whole message
};

// GoogleTest finds this by argument-dependent lookup and prints the file's name for a failing
// case, not the raw bytes of the struct.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.file; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, IsRefusedWithTheLoadersOwnError)
{
    const auto bytes = rt::Files::ReadAllBytes(std::string(ARHUNT_TEST_DATA "/bad-inputs/") + GetParam().file);
    ASSERT_TRUE(bytes);
    try {
        GetParam().load(*bytes);
        // Reached only when the loader returned normally. An exception of another type passes the
        // handler below and is reported by GoogleTest as a failure.
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), GetParam().error);
    }
}

// The second argument is the name that the loader puts into its message, as in "template model:
// ...".
const auto glb = [](const Bytes& bytes) { rt::ReadGltfTemplate(bytes, "model"); };
const auto picture = [](const Bytes& bytes) { rt::Texture::Decode(bytes, "picture"); };

INSTANTIATE_TEST_SUITE_P(
    Files, BadInputTest,
    ::testing::Values(
        BadInput{"nan-key-times.glb", glb, "template model: animation click: key times must be finite numbers"},
        BadInput{"count-1e8.glb", glb, "template model: node GameObject: an accessor reaches past its buffer"},
        BadInput{"count-2e31.glb", glb, "template model: node GameObject: an accessor reaches past its buffer"},
        BadInput{"png-null-failure-reason.png", picture, "texture picture: a damaged PNG picture"},
        BadInput{"jpeg-huffman-oob.jpg", picture, "texture picture: not a PNG or JPEG picture"},
        BadInput{"ogg-vorbis-leak.ogg", [](const Bytes& bytes) { rt::AudioClip::Decode(bytes, "click"); },
                 "audio clip click: not a WAV file"},
        BadInput{"node-name-not-string.template.json", [](const Bytes& bytes) { rt::TemplateNode::FromJson(Json(bytes)); },
                 "a node's \"name\" must be a string"},
        BadInput{"deep-children-4000.template.json", [](const Bytes& bytes) { rt::TemplateNode::FromJson(Json(bytes)); },
                 "node 'Object': nested deeper than 64 levels"},
        BadInput{"material-shader-not-string.json", [](const Bytes& bytes) { rt::Material::FromJson(Json(bytes)); },
                 "material shader must be a string"}),
    [](const auto& info) {
        std::string name = info.param.file;
        // GoogleTest allows only letters, digits and underscores in a test's name: "count-1e8.glb"
        // becomes "count_1e8_glb". The cast matters because isalnum is undefined for negative
        // values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(BadJson, KeysOfTheWrongKindOrOutOfAFloatsRangeAreRefusedByName)
{
    // 1e300 and 1e39 are valid doubles, so they parse, but lie beyond the largest float, about
    // 3.4e38.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { rt::Material::FromJson(nlohmann::json::parse(R"({"floats": {"_progress": 1e300}})")); },
         "material float _progress is out of range"},
        {[] { rt::Material::FromJson(nlohmann::json::parse(R"({"colors": {"_Color": [1, 1, -1e39, 1]}})")); },
         "material colour _Color is out of range"},
        {[] { rt::TemplateNode::FromJson(nlohmann::json::parse(R"({"name": "a", "children": "b"})")); },
         "node 'a': \"children\" must be a list"},
        {[] { rt::TemplateNode::FromJson(nlohmann::json::parse(R"({"name": "a", "scale": [1, 1e39, 1]})")); },
         "node 'a': scale is out of range"},
        {[] { rt::SceneData::FromJson(nlohmann::json::parse(R"({"name": 7})")); }, "a scene's \"name\" must be a string"},
        {[] {
             // nlohmann's parser does not recurse, so this depth parses and it is left to FromJson
             // to refuse it.
             const std::string deep = std::string(100000, '[') + std::string(100000, ']');
             rt::TemplateNode::FromJson(nlohmann::json::parse(R"({"name": "a", "components": [{"type": "X", "p": )" + deep + "}]}"));
         },
         "node 'a': a component entry nested deeper than 64 levels"},
    };
    for (const auto& [load, error] : cases) {
        try {
            load();
            // Names the expected message, which tells which case was accepted.
            ADD_FAILURE() << error;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), error);
        }
    }
}

// A binary glTF of one node whose extras hold `depth` nested arrays under a key nobody reads.
Bytes DeepExtrasGlb(std::size_t depth)
{
    std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"a","extras":{"deep":)" +
                       std::string(depth, '[') + std::string(depth, ']') + "}}]}";
    // Chunks of a binary glTF are padded to four bytes, JSON with spaces: 81 bytes become 84, and
    // 84 stay 84.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    Bytes glb;
    // Writes the low byte first on any host, as the format asks: 20 becomes 14 00 00 00 in
    // hexadecimal.
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) glb.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    glb.insert(glb.end(), {'g', 'l', 'T', 'F'});
    word(2);
    // The whole file: a header of 12 bytes, a chunk header of 8 and the padded JSON. The chunk's
    // own length, written next, leaves both headers out.
    word(static_cast<std::uint32_t>(20 + json.size()));
    word(static_cast<std::uint32_t>(json.size()));
    glb.insert(glb.end(), {'J', 'S', 'O', 'N'});
    glb.insert(glb.end(), json.begin(), json.end());
    return glb;
}

TEST(BadGlb, JsonNestedTooDeepIsRefusedBeforeTinygltfReadsIt)
{
    // The key stands inside four levels already (root, node list, node, extras), so 50 arrays
    // reach level 54, within the limit of 64.
    EXPECT_EQ(rt::ReadGltfTemplate(DeepExtrasGlb(50), "model")->root.name, "a");
    try {
        // Reading this many levels recursively could exhaust the stack, so the depth has to be
        // checked first.
        rt::ReadGltfTemplate(DeepExtrasGlb(100000), "model");
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "template model: JSON nested deeper than 64 levels");
    }
}

TEST(BadBundle, ATemplateWithNanKeyTimesGivesNoAssetAndSaysWhy)
{
    LogCapture log;
    auto bundle = rt::AssetBundle::LoadFromFile(ARHUNT_TEST_DATA "/bad-inputs/nan-key-times.bundle");
    // The bundle itself opens; the bad key times come to light only when the template is read, and
    // end in a null asset and a log line, not in an exception.
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(bundle->LoadAsset<rt::Template>("GameObjectCube"));
    EXPECT_TRUE(log.Contains("key times must be finite numbers")) << testing::PrintToString(log.Lines());
    // There is no fixture here to unload the bundle for the tests that follow.
    bundle->Unload();
}

}  // namespace

TEST(BadJson, ParticleValuesFromABundleAreHeldToTheirBounds)
{
    // Wraps the text of one particle system in the list that the extras expect. The size check is
    // not fatal, so at() is used: it throws on an empty list where [] would be undefined.
    const auto read = [](const char* particles) {
        const auto extras = rt::NodeExtras::FromJson(nlohmann::json::parse(std::string(R"({"particleSystems": [)") + particles + "]}"));
        EXPECT_EQ(extras.particleSystems.size(), 1u);
        return extras.particleSystems.at(0);
    };
    // 2147483647 is the largest 32-bit int, and 1e30 still fits a float, so these values are
    // brought down to the limits and not refused as out of range.
    const rt::ParticleSystemExtras huge = read(R"({"maxParticles": 2147483647, "emissionRate": 1e30, "startLifetime": 1e30,
                                                   "duration": 1e30, "startSize": 1e30, "startSpeed": -1e30})");
    const rt::ParticleLimits limits;
    EXPECT_EQ(huge.maxParticles, limits.mostParticles);
    EXPECT_EQ(huge.emissionRate, limits.highestRate);
    EXPECT_EQ(huge.startLifetime, limits.longestLifetime);
    EXPECT_EQ(huge.duration, limits.longestDuration);
    EXPECT_EQ(huge.startSize, limits.largestSize);
    // Speed may be negative, so its bound holds on both sides of zero; the values below have zero
    // as their lower bound.
    EXPECT_EQ(huge.startSpeed, -limits.fastestSpeed);
    const rt::ParticleSystemExtras negative = read(R"({"maxParticles": -5, "emissionRate": -1, "startLifetime": -1, "startSize": -2})");
    EXPECT_EQ(negative.maxParticles, 0);
    EXPECT_EQ(negative.emissionRate, 0.0f);
    EXPECT_EQ(negative.startLifetime, 0.0f);
    EXPECT_EQ(negative.startSize, 0.0f);
    // Values within the bounds come through unchanged, and 0.5 is exact in a float, so plain
    // equality holds.
    const rt::ParticleSystemExtras usual = read(R"({"maxParticles": 50, "emissionRate": 30, "startLifetime": 0.5})");
    EXPECT_EQ(usual.maxParticles, 50);
    EXPECT_EQ(usual.emissionRate, 30.0f);
    EXPECT_EQ(usual.startLifetime, 0.5f);
}
