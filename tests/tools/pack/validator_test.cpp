/*
 * Packs models with the packing program and hands them to a Node.js script that validates glTF
 * files. One test expects the generated models to pass. The other damages a model and expects a
 * failure, which shows that the script can tell the two apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run_program.h"
#include "support/temp_dir.h"

namespace {

// Skips unless Node.js and the validator package (npm ci in tools/gltf-validate) are there.
class ValidatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (RunProgram("command -v node").exitCode != 0) GTEST_SKIP() << "Node.js is not installed";
        if (!std::filesystem::exists(std::filesystem::path(ARHUNT_GLTF_VALIDATE) / "node_modules" / "gltf-validator"))
            GTEST_SKIP() << "the glTF validator is not installed (npm ci in tools/gltf-validate)";
    }

    // The text reaches the shell unchanged, so callers quote their paths and can leave a wildcard
    // unquoted.
    ProgramResult Validate(const std::string& files)
    {
        return RunProgram("node " + Quoted(std::string(ARHUNT_GLTF_VALIDATE) + "/validate.js") + " " + files);
    }
    ProgramResult Pack(const std::string& arguments) { return RunProgram(Quoted(ARHUNT_PACK) + " " + arguments); }

    testing_support::TempDir dir;
};

TEST_F(ValidatorTest, EveryGeneratedModelPassesTheKhronosValidator)
{
    const std::string folder = Quoted(dir.path().string());
    ASSERT_EQ(Pack("models " + folder + " --glb").exitCode, 0);
    // The options the model set leaves out.
    ASSERT_EQ(Pack("model " + Quoted((dir.path() / "Extra.glb").string()) +
                   " --shape cone --shader alpha-blend --color 1,0,0,0.5 --collider sphere --trigger"
                   " --event 1.05:ClickCallback --event 0.2:DoRun --sound click --particles --size 0.5")
                  .exitCode,
              0);
    std::size_t models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) models += entry.path().extension() == ".glb";
    // Extra.glb counts too, so the model set must supply at least five. Without this check a
    // nearly empty folder could pass.
    EXPECT_GE(models, 6u);

    // The wildcard stands outside the quotes; inside them the shell would not expand it.
    const ProgramResult result = Validate(folder + "/*.glb");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("error "), std::string::npos) << result.output;
}

TEST_F(ValidatorTest, TheValidatorRejectsADamagedModel)
{
    ASSERT_EQ(Pack("model " + Quoted((dir.path() / "Whole.glb").string())).exitCode, 0);
    std::ifstream in(dir.path() / "Whole.glb", std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // The lengths stored in the GLB headers stay as they were, so they now promise 16 bytes more
    // than the file holds.
    bytes.resize(bytes.size() - 16);  // the binary chunk is cut short
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // validator reads it.
    std::ofstream(dir.path() / "Cut.glb", std::ios::binary) << bytes;

    const ProgramResult result = Validate(Quoted((dir.path() / "Cut.glb").string()));
    EXPECT_NE(result.exitCode, 0) << result.output;
}

}  // namespace
