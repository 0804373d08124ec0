/*
 * Boots small scenes written as JSON and checks what the boot object leaves behind: one surviving
 * GameRoot, managers that hang on that same object, and the frame callbacks MonoManager hands out.
 * Managers are reached through their static Instance, which the boot object fills, so each test
 * must boot its scene before it looks at one. Time passes only through app.Tick, which makes the
 * callback counts exact.
 */
#include <gtest/gtest.h>

#include "module/frame/game_root.h"
#include "module/frame/mono_manager.h"
#include "module/services/pool_manager.h"
#include "module/session/ar_manager.h"
#include "module/ui/ui_manager.h"
#include "runtime/core/component_registry.h"
#include "support/boot_fixture.h"

namespace {

class BootTest : public BootFixture {};

TEST_F(BootTest, OneBootObjectSurvivesAndInitialisesItsManagers)
{
    Boot(R"({"name": "Main", "objects": [)" + BootObject("First") + "," + BootObject("Second") + "]}");
    auto* root = arhunt::GameRoot::Instance.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->sceneObject().name, "First");
    EXPECT_TRUE(root->sceneObject().surviveSceneChange());
    EXPECT_EQ(app.FindObject("Second"), nullptr) << "the duplicate is destroyed";
    // Counted over both scenes, because the survivor may leave the active one; a total of 1 rules
    // out a leftover in either.
    EXPECT_EQ(app.activeScene().RootCount() + app.persistentScene().RootCount(), 1u);

    // Every manager's Instance is the one on the surviving boot object.
    EXPECT_EQ(&arhunt::ARManager::Instance->sceneObject(), &root->sceneObject());
    EXPECT_EQ(&arhunt::UIManager::Instance->sceneObject(), &root->sceneObject());
    EXPECT_EQ(arhunt::PoolManager::Instance->poolRootObj.Get(), root->sceneObject().Find("PoolRoot"));
    EXPECT_TRUE(root->CacheDic.empty()) << "no class carries the pool marker";
}

TEST_F(BootTest, AManagerOffTheBootObjectIsNeverInitialised)
{
    // The scene has a valid GameRoot, so the missing Instance comes from where the MonoManager
    // sits and not from a failed boot.
    Boot(R"({"name": "Main", "objects": [{"name": "Boot", "components": [{"type": "GameRoot"}]},
                                          {"name": "Loose", "components": [{"type": "MonoManager"}]}]})");
    EXPECT_FALSE(arhunt::MonoManager::Instance);
}

TEST_F(BootTest, MonoManagerCallbacksRunOncePerRegistration)
{
    Boot(R"({"name": "Main", "objects": [)" + BootObject() + "]}");
    auto* mono = arhunt::MonoManager::Instance.Get();
    struct Counter {
        int updates = 0, lates = 0;
        void OnUpdate() { ++updates; }
        void OnLate() { ++lates; }
    } counter;
    app.Tick(1.0f / 60);  // nothing registered: nothing happens
    // Removing a listener that was never added must do nothing.
    mono->RemoveUpdateListener(rt::Bind(&counter, &Counter::OnUpdate));
    mono->AddUpdateListener(rt::Bind(&counter, &Counter::OnUpdate));
    mono->AddUpdateListener(rt::Bind(&counter, &Counter::OnUpdate));
    mono->AddLateUpdateListener(rt::Bind(&counter, &Counter::OnLate));
    app.Tick(1.0f / 60);
    // Two registrations of the same method give two calls in one frame.
    EXPECT_EQ(counter.updates, 2);
    EXPECT_EQ(counter.lates, 1);
    mono->RemoveUpdateListener(rt::Bind(&counter, &Counter::OnUpdate));
    app.Tick(1.0f / 60);
    // One removal took one of the two registrations, so the frame adds 1 to 2. After the second
    // removal the count stays at 3.
    EXPECT_EQ(counter.updates, 3);
    mono->RemoveUpdateListener(rt::Bind(&counter, &Counter::OnUpdate));
    app.Tick(1.0f / 60);
    EXPECT_EQ(counter.updates, 3);
}

}  // namespace
