/*
 * Loads assets from a temporary content folder through the application and checks lookup, sharing
 * and failure. The files are written before the application is given the folder; paths are then
 * asked for without their extension, and the requested type has to fit the file. A load that fails
 * yields an empty pointer rather than an exception.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "log_capture.h"
#include "runtime/core/application.h"
#include "support/temp_dir.h"

namespace {

TEST(Resources, LoadByPathAndTypeFromTheContentFolder)
{
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Prefabs");
    std::ofstream(dir.path() / "Prefabs/Arrow.template.json") << R"({"name": "Arrow", "children": [{"name": "Tip"}]})";
    std::ofstream(dir.path() / "Prefabs/Broken.template.json") << "{ not json";
    std::ofstream(dir.path() / "notes.txt") << "hello";
    LogCapture log;
    rt::Application app(dir.path());

    auto arrow = rt::Resources::Load<rt::Template>("Prefabs/Arrow");
    // Stops the test here on failure, because arrow is dereferenced further down.
    ASSERT_TRUE(arrow);
    // Compares the pointers, not the contents: both calls hand out the same object.
    EXPECT_EQ(rt::Resources::Load<rt::Template>("Prefabs/Arrow"), arrow) << "loaded once";
    EXPECT_FALSE(rt::Resources::Load<rt::Template>("notes")) << "a text is not a template";
    EXPECT_EQ(rt::Resources::Load<rt::TextAsset>("notes")->text, "hello");
    EXPECT_FALSE(rt::Resources::Load<rt::Template>("Prefabs/Missing"));
    EXPECT_FALSE(rt::Resources::Load<rt::Template>("Prefabs/Broken"));
    EXPECT_TRUE(log.Contains("loading resource"));

    auto* parent = app.CreateObject("parent");
    auto* copy = app.Instantiate(*arrow, parent);
    EXPECT_EQ(copy->name, "Arrow");
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_NE(copy->Find("Tip"), nullptr);

    auto request = rt::Resources::LoadAsync<rt::Template>("Prefabs/Arrow");
    // Even an asset that is already loaded is not ready at once; the request completes in the next
    // Tick.
    EXPECT_FALSE(request->isDone());
    app.Tick(0.016f);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->Asset<rt::Template>(), arrow);
}

}  // namespace
