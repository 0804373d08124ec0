/*
 * Runs the packing program as a separate process and judges it by its exit code, its output and
 * the files it leaves. One test packs a model and a sound into a bundle and loads that with the
 * runtime's own loader. The other feeds the program a table of bad command lines. All files live
 * in the fixture's temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pack/click_sound.h"
#include "pack/file_bytes.h"
#include "run_program.h"
#include "runtime/assets/asset_bundle.h"
#include "support/temp_dir.h"

namespace {

class PackCommandLine : public ::testing::Test {
protected:
    ProgramResult Pack(const std::string& arguments) { return RunProgram(Quoted(ARHUNT_PACK) + " " + arguments); }
    // Already quoted for the shell, so it goes into a command line as it is. Code that opens files
    // itself uses dir.path() instead.
    std::string At(const std::string& name) const { return Quoted((dir.path() / name).string()); }

    testing_support::TempDir dir;
};

TEST_F(PackCommandLine, BuildsABundleFromATemplateAndSoundsThatTheRuntimeLoads)
{
    // The bundle step reads the files made by these two commands, so a failure here ends the test.
    ASSERT_EQ(Pack("model " + At("Star.glb") + " --name Star --shape sphere --shader dissolve --sound pop").exitCode, 0);
    ASSERT_EQ(Pack("sound " + At("pop.wav") + " --frequency 440 --seconds 0.5").exitCode, 0);
    const ProgramResult result =
        Pack("bundle " + At("Star") + " --template Star=" + At("Star.glb") + " --audio pop=" + At("pop.wav"));
    ASSERT_EQ(result.exitCode, 0) << result.output;

    auto bundle = rt::AssetBundle::LoadFromFile(dir.path() / "Star");
    ASSERT_TRUE(bundle);
    auto star = bundle->LoadAsset<rt::Template>("Star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->name(), "Star");
    auto pop = bundle->LoadAsset<rt::AudioClip>("pop");
    ASSERT_TRUE(pop);
    EXPECT_NEAR(pop->length(), 0.5f, 1e-3f);
    bundle->Unload();
}

TEST_F(PackCommandLine, BadInputIsRefusedWithAReasonAndWritesNothing)
{
    // This file can be read but holds neither a model nor a sound, so its cases fail on content.
    // missing.wav is never written, so that case fails on reading.
    pack::WriteFileBytes(dir.path() / "fake.glb", pack::Bytes(64, 'x'));
    pack::WriteFileBytes(dir.path() / "click.wav", pack::MakeClickSound());
    struct Case {
        std::string arguments;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"bundle " + At("out") + " --template Fake=" + At("fake.glb"), "fake.glb: template Fake: "},
        {"bundle " + At("out") + " --audio click=" + At("fake.glb"), "fake.glb: audio clip click: "},
        {"bundle " + At("out") + " --audio click=" + At("missing.wav"), "cannot read"},
        {"bundle " + At("out") + " --audio a=" + At("click.wav") + " --audio a=" + At("click.wav"), "two audioClip assets named a"},
        {"bundle " + At("out"), "at least one asset"},
        {"model " + At("out") + " --shape torus", "unknown shape torus"},
        {"model " + At("out") + " --color red", "--color must be R,G,B,A"},
        {"model " + At("out") + " --event soon", "--event must be SECONDS:FUNCTION"},
        {"unpack " + At("out"), "unknown command unpack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramResult result = Pack(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find(std::string("arhunt-pack: ")), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
        // Every case names "out" as its target, so one pair of checks covers the whole table. A
        // file left by one case would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.partial"));
    }
}

}  // namespace
