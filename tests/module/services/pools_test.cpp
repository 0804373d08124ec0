/*
 * Tests the object pools and the awaitable resource loads. Scene objects are pooled by name: a
 * push deactivates the copy and parks it under a holder below poolRootObj, and a take reactivates
 * it under the new parent. Plain objects are pooled by their run-time type and have no holder. The
 * load tests build their own application over a temporary asset folder and tick it, since a load
 * completes on a later frame and resumes the waiting task there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "module/services/extension.h"
#include "module/services/extensions_resources.h"
#include "module/services/pool_manager.h"
#include "support/boot_fixture.h"
#include "support/temp_dir.h"

namespace {

using arhunt::PoolManager;

class PoolsTest : public BootFixture {
protected:
    PoolsTest()
    {
        Boot(R"({"name": "Main", "objects": [)" + BootObject() + R"(, {"name": "Holder"}]})");
        // Fetched only after Boot has set up the scene. The fixture merely borrows the pointer.
        pools = PoolManager::Instance.Get();
    }
    // The "Tip" child lets a test see that a copy contains the whole tree. Each call builds a
    // separate template, so two of the same name reach the same pool only because pools go by
    // name.
    static rt::Template Named(const std::string& name)
    {
        rt::TemplateNode root;
        root.name = name;
        rt::TemplateNode tip;
        tip.name = "Tip";
        root.children.push_back(std::move(tip));
        return rt::Template(std::move(root));
    }
    PoolManager* pools = nullptr;
};

TEST_F(PoolsTest, ATakeReusesAPushedCopyReactivatedUnderTheNewParent)
{
    const rt::Template arrow = Named("Arrow");
    rt::SceneObject* holder = app.FindObject("Holder");
    rt::SceneObject* first = pools->GetSceneObject(arrow, holder);
    rt::SceneObject* second = pools->GetSceneObject(arrow, holder);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second) << "nothing pushed yet: a new copy each time";
    EXPECT_EQ(first->name, "Arrow");
    EXPECT_NE(first->Find("Tip"), nullptr);

    // From here the pool holds the copy: it is inactive and parented to the "Arrow" holder until a
    // take hands it out again.
    arhunt::Extension::SceneObjectPushPool(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(first->parent(), pools->poolRootObj->Find("Arrow")) << "kept under its pool's holder";
    EXPECT_TRUE(pools->CheckSceneObjectCache(arrow));

    rt::SceneObject* again = pools->GetSceneObject(arrow, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->parent(), nullptr) << "no parent: the top level of the active scene";
    EXPECT_FALSE(pools->CheckSceneObjectCache(arrow));

    // The path form looks up the pool by the last path segment.
    pools->PushSceneObject(second);
    // "Prefabs/Arrow" is reduced to "Arrow" to find the pool. Unlike GetSceneObject, this form
    // makes no new copy when the pool is empty and returns null.
    EXPECT_EQ(pools->CheckCacheAndLoadSceneObject("Prefabs/Arrow", holder), second);
    EXPECT_EQ(pools->CheckCacheAndLoadSceneObject("Prefabs/Arrow", holder), nullptr) << "the pool is empty again";
}

TEST_F(PoolsTest, AWaitingCopyDestroyedElsewhereCountsAsGone)
{
    const rt::Template arrow = Named("Arrow");
    rt::SceneObject* copy = pools->GetSceneObject(arrow, nullptr);
    pools->PushSceneObject(copy);
    // The pool still has an entry for the copy, but the object is gone. The check must report the
    // pool as empty, and the take must make a new copy instead of returning the dead one.
    app.DestroyImmediate(copy);
    EXPECT_FALSE(pools->CheckSceneObjectCache(arrow));
    rt::SceneObject* fresh = pools->GetSceneObject(arrow, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
}

TEST_F(PoolsTest, PlainObjectsComeBackOldestFirstUnderTheirRunTimeType)
{
    struct Base {
        // The virtual destructor makes Base polymorphic, so the run-time type can be found through
        // a shared_ptr<Base>. Without it, the objects pushed below would count as Base.
        virtual ~Base() = default;
        int id = 0;
    };
    struct Derived : Base {};
    auto made = pools->GetObject<Derived>();
    ASSERT_NE(made, nullptr) << "an empty pool makes a new object";

    auto one = std::make_shared<Derived>();
    one->id = 1;
    auto two = std::make_shared<Derived>();
    two->id = 2;
    arhunt::Extension::ObjectPushPool(std::shared_ptr<Base>(one));
    arhunt::Extension::ObjectPushPool(std::shared_ptr<Base>(two));
    EXPECT_FALSE(pools->CheckObjectCache<Base>()) << "filed under the run-time type";
    // Objects come back in the order they were pushed, 1 and then 2. The object made earlier was
    // never pushed, so it does not turn up here.
    EXPECT_EQ(pools->GetObject<Derived>(), one);
    EXPECT_EQ(pools->GetObject<Derived>(), two);
    EXPECT_FALSE(pools->CheckObjectCache<Derived>());
}

TEST_F(PoolsTest, ClearRemovesEveryHolderAndBothTables)
{
    // Three different names give three holders, so a clear that skips a sibling while removing
    // others would show up.
    for (const char* name : {"A", "B", "C"}) pools->PushSceneObject(pools->GetSceneObject(Named(name), nullptr));
    pools->PushObject(std::make_shared<int>(7));
    ASSERT_EQ(pools->poolRootObj->ChildCount(), 3u);

    pools->Clear(true, true);
    EXPECT_EQ(pools->poolRootObj->ChildCount(), 0u);
    EXPECT_TRUE(pools->sceneObjectPoolDic.empty());
    EXPECT_TRUE(pools->objectPoolDic.empty());

    pools->PushSceneObject(pools->GetSceneObject(Named("A"), nullptr));
    EXPECT_NE(pools->poolRootObj->Find("A"), nullptr) << "a later push makes a new holder";
    EXPECT_TRUE(pools->CheckSceneObjectCache(Named("A")));
}

TEST(ExtensionsResources, ALoadAwaitedFromATaskHandsBackTheAssetOrNone)
{
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Prefabs");
    // The load path "Prefabs/Arrow" leaves out the ".template.json" ending. The temporary stream
    // closes at the end of this statement, so the file is complete before a load reads it.
    std::ofstream(dir.path() / "Prefabs/Arrow.template.json") << R"({"name": "Arrow"})";
    rt::PlatformLog::SetSink([](std::string_view) {});
    rt::Application app(dir.path());
    struct Owner : rt::Component {};
    auto* owner = app.CreateObject("owner")->AddComponent<Owner>();

    std::shared_ptr<rt::Template> found, missing;
    bool done = false;
    // The coroutine reaches its captures through the lambda object, so the lambda has to be a
    // named local that outlives the task. A temporary would be gone by the time the load resumes
    // it.
    auto body = [&]() -> rt::Task<> {
        found = co_await arhunt::ExtensionsResources::LoadResourcesAsync<rt::Template>("Prefabs/Arrow");
        missing = co_await arhunt::ExtensionsResources::LoadResourcesAsync<rt::Template>("Prefabs/Nothing");
        done = true;
    };
    // The counter is shared by the whole process, so only its growth is compared. It rises by 2
    // because the load that finds nothing counts as well.
    const int before = arhunt::ExtensionsResources::loaded();
    owner->StartTask(body());
    EXPECT_FALSE(done) << "the load completes on a later frame";
    for (int i = 0; i < 4 && !done; ++i) app.Tick(1.0f / 60);
    // The silent sink would otherwise outlive this test, so it is reset before an assertion can
    // leave early.
    rt::PlatformLog::SetSink({});
    ASSERT_TRUE(done);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), "Arrow");
    EXPECT_FALSE(missing);
    EXPECT_EQ(arhunt::ExtensionsResources::loaded(), before + 2);
}


TEST(ExtensionsResources, ATaskStoppedWhileItAwaitsALoadIsNeverResumedAndItsAwaiterNeverTouched)
{
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Prefabs");
    std::ofstream(dir.path() / "Prefabs/Arrow.template.json") << R"({"name": "Arrow"})";
    rt::Application app(dir.path());
    struct Owner : rt::Component {};
    bool resumed = false;
    auto body = [&]() -> rt::Task<> {
        co_await arhunt::ExtensionsResources::LoadResourcesAsync<rt::Template>("Prefabs/Arrow");
        resumed = true;
    };
    // Each way a task ends while it awaits: its owner destroyed, deactivated, or the task stopped.
    const std::vector<std::function<void(Owner&, const rt::TaskHandle&)>> stops = {
        [&](Owner& owner, const rt::TaskHandle&) { app.DestroyImmediate(&owner.sceneObject()); },
        [](Owner& owner, const rt::TaskHandle&) { owner.sceneObject().SetActive(false); },
        [](Owner& owner, const rt::TaskHandle& task) { owner.StopTask(task); },
    };
    for (const auto& stop : stops) {
        auto* owner = app.CreateObject("owner")->AddComponent<Owner>();
        const rt::TaskHandle task = owner->StartTask(body());
        // The task is stopped before any tick, so it is still waiting for its load. The ticks
        // after this let the load finish with nobody left to resume.
        stop(*owner, task);
        for (int i = 0; i < 4; ++i) app.Tick(1.0f / 60);
        // The flag is shared by the three rounds and never reset, so a late resume from an earlier
        // round would fail a later one too.
        EXPECT_FALSE(resumed);
        EXPECT_FALSE(task.IsRunning());
    }
}

}  // namespace
