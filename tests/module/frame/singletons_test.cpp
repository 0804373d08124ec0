/*
 * Tries each singleton base through a small type of its own: a plain object made on first access,
 * a component that records the first of its kind, and two that create their scene object on
 * demand. It also covers the logic manager, whose listener hooks follow the component's life. The
 * static instances are shared by the whole program, so each base gets a separate type here.
 */
#include <gtest/gtest.h>

#include "module/frame/logic_manager_base.h"
#include "module/frame/singletons.h"
#include "support/boot_fixture.h"

namespace {

struct Plain {
    int value = 0;
};

// Counts its own updates, to show that a second component is not the Instance yet still runs.
struct FirstWins : arhunt::SingletonMono<FirstWins> {
    int updates = 0;
    void Update() override { ++updates; }
};

struct Debugging : arhunt::MonoSingleton<Debugging> {
    int inits = 0;
    void Init() override { ++inits; }
};

struct Downloading : arhunt::SingletonAutoMono<Downloading> {};

struct Controller : arhunt::LogicManagerBase<Controller> {
    // Set by the test after the component is created; the hooks use it unchecked, so it must be
    // set before the first Tick.
    std::vector<std::string>* journal = nullptr;
    void RegisterEventListener() override { journal->push_back("register"); }
    void CancelEventListener() override { journal->push_back("cancel"); }
};

class SingletonsTest : public BootFixture {};

TEST_F(SingletonsTest, SingletonIsMadeOnceOnFirstAccess)
{
    arhunt::Singleton<Plain>::Instance().value = 7;
    EXPECT_EQ(arhunt::Singleton<Plain>::Instance().value, 7);
}

TEST_F(SingletonsTest, SingletonMonoKeepsTheFirstAndLetsTheSecondRun)
{
    auto* first = app.CreateObject("a")->AddComponent<FirstWins>();
    auto* second = app.CreateObject("b")->AddComponent<FirstWins>();
    EXPECT_EQ(FirstWins::Instance.Get(), first);
    app.Tick(0.1f);
    app.Tick(0.1f);
    EXPECT_EQ(second->updates, 2);
    app.DestroyImmediate(&first->sceneObject());
    // The second component is still alive here but does not take over as Instance.
    EXPECT_FALSE(FirstWins::Instance) << "a destroyed instance counts as absent";
}

TEST_F(SingletonsTest, MonoSingletonMakesANamedObjectAndInitsOnce)
{
    Debugging* made = Debugging::Instance();
    EXPECT_EQ(made->sceneObject().name, "_Debugging");
    // Unlike the auto-made kind below, this object goes with its scene.
    EXPECT_FALSE(made->sceneObject().surviveSceneChange());
    EXPECT_EQ(Debugging::Instance(), made);
    EXPECT_EQ(made->inits, 1);
}

TEST_F(SingletonsTest, SingletonAutoMonoMakesOneSurvivingObject)
{
    Downloading* first = Downloading::GetInstance();
    EXPECT_EQ(Downloading::GetInstance(), first);
    EXPECT_EQ(first->sceneObject().name, "Downloading");
    EXPECT_TRUE(first->sceneObject().surviveSceneChange());
    // Two calls to GetInstance left a single root object.
    EXPECT_EQ(app.persistentScene().RootCount(), 1u);
}

TEST_F(SingletonsTest, LogicManagerRegistersBeforeItsFirstFrameAndCancelsWhenDestroyed)
{
    std::vector<std::string> journal;
    auto* controller = app.CreateObject("c")->AddComponent<Controller>();
    controller->journal = &journal;
    // Adding the component must not register yet; that waits for the first frame, which leaves
    // time to set the journal.
    EXPECT_TRUE(journal.empty());
    app.Tick(0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"register"});
    app.DestroyImmediate(&controller->sceneObject());
    EXPECT_EQ(journal, (std::vector<std::string>{"register", "cancel"}));
}

}  // namespace
