/*
 * Shows, closes and finds small windows through the UI manager and checks their layer, sibling
 * order and lifecycle counts. The fixture writes window templates into a temporary directory,
 * starts an application on it and loads a scene with the layer objects, after which the manager is
 * reached through its instance. Two windows are declared, one cached and one not, and their
 * different fate on closing runs through the tests. The last test covers a small stepping
 * collection by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "module/frame/game_root.h"
#include "module/ui/custom_collection.h"
#include "module/ui/ui_manager.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"
#include "runtime/ui/text.h"
#include "support/temp_dir.h"

namespace {

// A window that counts its lifecycle calls.
struct CountingWindow : arhunt::UIPanelBase {
    int inits = 0, shows = 0, closes = 0;
    void Init() override { ++inits; }
    void OnShow() override { ++shows; }
    void OnClose() override { ++closes; }
};
struct CachedWindow : CountingWindow {};
struct PassingWindow : CountingWindow {};
// Has neither a component registration nor a UI_ELEMENT_ATTRIBUTE, so the manager has no
// declaration to go by.
struct UndeclaredWindow : CountingWindow {};

RT_REGISTER_COMPONENT(CachedWindow);
RT_REGISTER_COMPONENT(PassingWindow);

}  // namespace

namespace arhunt {
// The flag says whether a closed window is kept, the path leads to its template below the
// application's directory, and the number is the layer used until a Show names another.
UI_ELEMENT_ATTRIBUTE(CachedWindow, true, "UI/CachedWindow", 1);
UI_ELEMENT_ATTRIBUTE(PassingWindow, false, "UI/PassingWindow", 2);
}  // namespace arhunt

namespace {

using arhunt::UIManager;

class UIManagerTest : public ::testing::Test {
protected:
    // The order matters: the templates are on disk before the application opens the directory, and
    // the scene is loaded before the manager's instance is read.
    UIManagerTest()
    {
        std::filesystem::create_directories(dir.path() / "UI");
        // The panel carries a text itself and has one active and one inactive text child, which
        // gives the child searches something to include and something to skip.
        std::ofstream(dir.path() / "UI/CachedWindow.template.json") << R"({"name": "CachedWindow",
            "components": [{"type": "CachedWindow"}],
            "children": [{"name": "Panel", "components": [{"type": "Text", "text": "panel"}], "children": [
                {"name": "Title", "components": [{"type": "Text", "text": "title"}]},
                {"name": "Hidden", "active": false, "components": [{"type": "Text", "text": "hidden"}]}]}]})";
        std::ofstream(dir.path() / "UI/PassingWindow.template.json")
            << R"({"name": "PassingWindow", "components": [{"type": "PassingWindow"}]})";
        rt::PlatformLog::SetSink([](std::string_view) {});
        app.emplace(dir.path());
        app->LoadScene(rt::SceneData::FromJson(nlohmann::json::parse(R"({"name": "Main", "objects": [
            {"name": "GameRoot", "components": [{"type": "GameRoot"}, {"type": "UIManager"}],
             "children": [{"name": "UIRoot", "children": [{"name": "Layer0"}, {"name": "Layer1"}, {"name": "Layer2"},
                           {"name": "Layer3"}, {"name": "Layer4"}, {"name": "Tips"}]}]}]})")));
        ui = UIManager::Instance.Get();
    }
    // The sink is global, so the silent one set by the constructor would otherwise stay on for
    // later tests.
    ~UIManagerTest() override { rt::PlatformLog::SetSink({}); }

    rt::SceneObject* Layer(int i) const { return ui->UILayers[static_cast<std::size_t>(i)].root.Get(); }

    testing_support::TempDir dir;
    std::optional<rt::Application> app;
    UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, ShowMakesTheWindowOnceOnItsLayerAndRemembersTheLatestLayer)
{
    auto* window = ui->Show<CachedWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->sceneObject().name, "CachedWindow");
    EXPECT_EQ(window->sceneObject().parent(), Layer(1)) << "the declared layer";
    EXPECT_EQ(window->inits, 1);
    EXPECT_EQ(window->shows, 1);

    // A layer given to Show moves the existing window and becomes the remembered one, so the next
    // call without a layer stays on 3 and does not fall back to the declared 1.
    EXPECT_EQ(ui->Show<CachedWindow>(3), window);
    EXPECT_EQ(window->sceneObject().parent(), Layer(3));
    EXPECT_EQ(ui->Show<CachedWindow>(), window);
    EXPECT_EQ(window->sceneObject().parent(), Layer(3)) << "-1 keeps the latest layer";
    EXPECT_EQ(window->inits, 1);
    EXPECT_EQ(window->shows, 3) << "OnShow runs on every Show";

    // Shown again while open, a window goes last among its layer's windows.
    auto* other = ui->Show<PassingWindow>(3);
    // On layer 3 the cached window is at index 0 and the new one at 1; showing the cached one
    // again swaps them.
    EXPECT_EQ(other->sceneObject().GetSiblingIndex(), 1u);
    ui->Show<CachedWindow>();
    EXPECT_EQ(window->sceneObject().GetSiblingIndex(), 1u);
    // The scene has layers 0 to 4, so 5 is the first index that fails.
    EXPECT_THROW(ui->Show<CachedWindow>(5), std::out_of_range);
}

TEST_F(UIManagerTest, ACachedWindowIsKeptHiddenAndAnUncachedOneIsMadeAgain)
{
    ui->Close<CachedWindow>();  // never shown: nothing happens
    auto* cached = ui->Show<CachedWindow>();
    // Put on layer 1 instead of its declared 2, so that the cached window has a sibling to be
    // moved in front of, and so that the later Show has a remembered layer to return to.
    ui->Show<PassingWindow>(1);
    ui->Close<CachedWindow>();
    EXPECT_EQ(cached->closes, 1);
    EXPECT_EQ(ui->Find<CachedWindow>(), cached) << "a closed cached window is still found";
    EXPECT_FALSE(cached->sceneObject().activeSelf());
    EXPECT_EQ(cached->sceneObject().GetSiblingIndex(), 0u) << "moved first among its layer's windows";

    ui->CloseAll();
    EXPECT_EQ(cached->closes, 1) << "CloseAll skips a window that is not active";
    EXPECT_EQ(ui->Find<PassingWindow>(), nullptr) << "an uncached window is gone once closed";
    app->Tick(1.0f / 60);

    // The remembered layer belongs to the window type and outlives the destroyed copy: the new one
    // lands on 1, not on the declared 2.
    auto* again = ui->Show<PassingWindow>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->inits, 1) << "a new copy, initialised again";
    EXPECT_EQ(again->sceneObject().parent(), Layer(1)) << "on the layer of its latest Show";
    EXPECT_EQ(ui->Show<CachedWindow>(), cached);
    EXPECT_TRUE(cached->sceneObject().activeInHierarchy());
}

TEST_F(UIManagerTest, AnUndeclaredWindowIsNeitherShownNorFound)
{
    // All three calls end quietly: Show and Find give null and Close does nothing, so callers have
    // to check the result of Show.
    EXPECT_EQ(ui->Show<UndeclaredWindow>(), nullptr);
    EXPECT_NO_THROW(ui->Close<UndeclaredWindow>());
    EXPECT_EQ(ui->Find<UndeclaredWindow>(), nullptr);
}

TEST_F(UIManagerTest, ElementsAreFoundByPathAndHiddenOneByOne)
{
    auto* window = ui->Show<CachedWindow>();
    // Paths start below the window's own object, so its name is not part of them.
    auto* title = window->GetUI<rt::Text>("Panel/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "title");
    EXPECT_EQ(window->GetUI<rt::Text>("Panel/Nowhere"), nullptr);
    EXPECT_EQ(window->GetUI<CachedWindow>("Panel"), nullptr) << "the node has no such component";
    // The search includes the named node itself, which is why Panel's own text comes first and why
    // the count below is 2: Panel and Title, without Hidden.
    EXPECT_EQ(window->GetUIInChildren<rt::Text>("Panel")->text, "panel");
    EXPECT_EQ(window->GetUIsInChildren<rt::Text>("Panel").size(), 2u) << "the inactive element is skipped";

    // Hiding deactivates the element's object, so Title drops out of the search and Panel alone is
    // left.
    arhunt::UI::Hide(title);
    EXPECT_FALSE(title->sceneObject().activeSelf());
    EXPECT_EQ(window->GetUIsInChildren<rt::Text>("Panel").size(), 1u);
    arhunt::UI::Show(title);
    EXPECT_TRUE(title->sceneObject().activeInHierarchy());
}

TEST(CustomCollection, StepsThroughItsArrayAndStartsOverAfterReset)
{
    // The position starts at -1, before the first element, so MoveNext must succeed once before
    // Current may be read.
    arhunt::CustomCollection<int> steps({10, 20, 30});
    EXPECT_EQ(steps.Index(), -1);
    EXPECT_THROW(steps.Current(), std::out_of_range);
    std::vector<int> seen;
    while (steps.MoveNext()) seen.push_back(steps.Current());
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    // The MoveNext that fails still steps, leaving the index at the array's length.
    EXPECT_EQ(steps.Index(), 3);
    EXPECT_EQ(steps.Last(), 30);
    steps.isWatched = true;
    // Reset puts back the position only; the watched flag stays set.
    steps.Reset();
    EXPECT_TRUE(steps.isWatched);
    ASSERT_TRUE(steps.MoveNext());
    EXPECT_EQ(steps.Current(), 10);
    EXPECT_THROW(arhunt::CustomCollection<int>({}).Last(), std::out_of_range);
}

}  // namespace
