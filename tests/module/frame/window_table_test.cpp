/*
 * Checks the table of windows that booting builds from the UI_ELEMENT_ATTRIBUTE declarations. Two
 * empty types are declared with different cache flags and layers, and only one has a template file
 * in the content folder. The scene is loaded after the file is written, and the entries are then
 * looked up by type.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <typeindex>

#include "module/frame/game_root.h"
#include "support/boot_fixture.h"
#include "support/temp_dir.h"

namespace {

struct DeclaredWindow {};
struct WindowWithoutTemplate {};

}  // namespace

namespace arhunt {
// The declared path has no suffix; the file written below adds ".template.json" to it.
UI_ELEMENT_ATTRIBUTE(DeclaredWindow, true, "UI/TestDeclaredWindow", 2);
UI_ELEMENT_ATTRIBUTE(WindowWithoutTemplate, false, "UI/NoSuchWindow", 4);
}  // namespace arhunt

namespace {

TEST(WindowTable, BootBuildsAnEntryForEveryDeclaredWindow)
{
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "UI");
    std::ofstream(dir.path() / "UI/TestDeclaredWindow.template.json") << R"({"name": "TestDeclaredWindow"})";
    // Silences the platform log during the boot; the empty sink set after loading takes this one
    // off again.
    rt::PlatformLog::SetSink([](std::string_view) {});
    rt::Application app(dir.path());
    app.LoadScene(rt::SceneData::FromJson(nlohmann::json::parse(
        R"({"name": "Main", "objects": [{"name": "GameRoot", "components": [{"type": "GameRoot"}]}]})")));
    rt::PlatformLog::SetSink({});

    const auto& table = arhunt::GameRoot::Instance->UIElementDic;
    const auto& declared = table.at(typeid(DeclaredWindow));
    EXPECT_TRUE(declared.isCache);
    EXPECT_EQ(declared.layerNum, 2);
    ASSERT_TRUE(declared.windowTemplate);
    EXPECT_EQ(declared.windowTemplate->name(), "TestDeclaredWindow");
    // Boot loads the template only; no window object is made yet.
    EXPECT_FALSE(declared.objInstance);

    const auto& missing = table.at(typeid(WindowWithoutTemplate));
    EXPECT_FALSE(missing.isCache);
    EXPECT_EQ(missing.layerNum, 4);
    EXPECT_FALSE(missing.windowTemplate) << "a missing template leaves the entry without one";
}

}  // namespace
