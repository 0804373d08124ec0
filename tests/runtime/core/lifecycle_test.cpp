/*
 * Checks the order in which the application calls component hooks, and what happens to objects
 * that are created, switched off, moved or destroyed on the way. Components write each hook into
 * one shared journal, which a test clears just before the step it wants to look at and then
 * compares as a whole, so an extra or missing call fails as well. Time passes only through Tick,
 * which makes frames repeatable. Failures inside hooks and undeliverable data are observed through
 * the captured log, as the frame is expected to go on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "runtime/core/application.h"
#include "runtime/core/component_registry.h"

namespace {

// Shared by the Recorders and the Meddler of a test; the fixture empties it before each test so
// that no entries carry over.
std::vector<std::string> journal;

// Writes tag and hook name, such as "a.Awake". With AddComponent the tag can be set only after the
// call, so the first two hooks appear as ".Awake" and ".OnEnable".
class Recorder : public rt::Behaviour {
public:
    std::string tag;
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
    // For scene data this runs before Awake, which is why the journal shows "a.Awake" with the tag
    // in place. Data without a tag gives "?".
    void LoadProperties(const nlohmann::json& p) override { tag = p.value("tag", std::string("?")); }
};
// Lets scene data create the component from its type name; adding it through AddComponent in code,
// as Thrower is added, does not need this.
RT_REGISTER_COMPONENT(Recorder);

class Thrower : public rt::Component {
public:
    void Update() override { throw std::runtime_error("broken on purpose"); }
};

// Adds a Recorder to a new object and destroys a sibling's object while the Update walk runs.
class Meddler : public rt::Component {
public:
    rt::SceneObject* victim = nullptr;
    void Update() override
    {
        journal.push_back("Meddler.Update");
        auto* born = rt::Application::Current().CreateObject("born");
        // Awake and OnEnable have already run inside AddComponent when the tag is set, so only the
        // later hooks carry "born".
        born->AddComponent<Recorder>()->tag = "born";
        if (victim) rt::Application::Current().DestroyImmediate(victim);
        // Cleared after use, so that the next frame does not destroy the same object again through
        // a stale pointer.
        victim = nullptr;
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // Declared before app, so it already listens while the application is built and still does
    // while it is torn down.
    LogCapture log;
    rt::Application app;
};

TEST_F(LifecycleTest, SceneDataWakesEveryObjectBeforeAnyStart)
{
    // Covers a nested child, an inactive child and a type that nobody registered. The unknown type
    // costs only a log line; b still gets its Recorder.
    auto scene = rt::SceneData::FromJson(nlohmann::json::parse(R"({
        "name": "S",
        "objects": [
          {"name": "a", "components": [{"type": "Recorder", "tag": "a"}],
           "children": [{"name": "a1", "components": [{"type": "Recorder", "tag": "a1"}]},
                        {"name": "off", "active": false, "components": [{"type": "Recorder", "tag": "off"}]}]},
          {"name": "b", "components": [{"type": "Recorder", "tag": "b"}, {"type": "NoSuchType"}]}
        ]})"));
    app.LoadScene(scene);
    // Parents come before their children and Awake is followed directly by OnEnable for each
    // component. No Start shows up yet, and "off" is missing because it is inactive.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a1.Awake", "a1.OnEnable", "b.Awake",
                                                 "b.OnEnable"}));
    EXPECT_TRUE(log.Contains("unknown component type NoSuchType on b"));
    journal.clear();
    app.Tick(1.0f / 60);
    // One frame finishes each phase for the whole scene before the next begins: all Starts, then
    // all Updates, then all LateUpdates.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a1.Start", "b.Start", "a.Update", "a1.Update", "b.Update",
                                                 "a.LateUpdate", "a1.LateUpdate", "b.LateUpdate"}));
    // The inactive child wakes only when it becomes active.
    journal.clear();
    // Find also reaches inactive children, otherwise there would be no object here to switch on.
    app.activeScene().GetRoot(0)->Find("off")->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
}

TEST_F(LifecycleTest, AddComponentAtRunTimeAwakensDuringTheCall)
{
    auto* object = app.CreateObject("o");
    auto* r = object->AddComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{".Awake", ".OnEnable"})) << "before the caller could set a tag";
    EXPECT_EQ(object->GetComponent<Recorder>(), r);

    auto* hidden = app.CreateObject("h");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>()->tag = "h";
    // The two entries are those of the first component; the hidden one added none.
    EXPECT_EQ(journal.size(), 2u) << "no hooks on an inactive object";
}

TEST_F(LifecycleTest, DisableAndDeactivateAndDestroy)
{
    auto* object = app.CreateObject("o");
    auto* r = object->AddComponent<Recorder>();
    r->tag = "r";
    app.Tick(0.016f);
    journal.clear();

    r->SetEnabled(false);
    app.Tick(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable"})) << "a disabled behaviour gets no Update";
    r->SetEnabled(true);
    // Drops the OnEnable that SetEnabled(true) has just recorded.
    journal.clear();

    rt::Ref<rt::SceneObject> ref(object);
    rt::Ref<Recorder> componentRef(r);
    app.Destroy(object);
    EXPECT_TRUE(ref) << "Destroy waits for the end of the frame";
    app.Tick(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(componentRef);
    // The object marked by Destroy still gets its full last frame; OnDisable and OnDestroy follow
    // after LateUpdate.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    // A Ref whose target is gone throws on access instead of handing out a dangling pointer.
    EXPECT_THROW(componentRef->tag, std::logic_error);
}

TEST_F(LifecycleTest, ChangesDuringAWalkDoNotDisturbIt)
{
    auto* meddlerObject = app.CreateObject("meddler");
    auto* meddler = meddlerObject->AddComponent<Meddler>();
    auto* victim = app.CreateObject("victim");
    victim->AddComponent<Recorder>()->tag = "victim";
    // In this frame the Meddler has no victim yet but already creates one "born", whose Start
    // falls into the next frame.
    app.Tick(0.016f);
    journal.clear();
    meddler->victim = victim;
    app.Tick(0.016f);
    // The victim is destroyed before its turn and skipped; the object born during the walk
    // waits for the next frame, the one born a frame earlier runs.
    EXPECT_EQ(journal, (std::vector<std::string>{"born.Start", "Meddler.Update", ".Awake", ".OnEnable",
                                                 "victim.OnDisable", "victim.OnDestroy", "born.Update",
                                                 "born.LateUpdate"}));
}

TEST_F(LifecycleTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn)
{
    app.CreateObject("bad")->AddComponent<Thrower>();
    app.CreateObject("good")->AddComponent<Recorder>()->tag = "good";
    app.Tick(0.016f);
    // The second frame shows that the throwing component does not stop the good one later either:
    // two Updates in two frames.
    app.Tick(0.016f);
    EXPECT_TRUE(log.Contains("bad/(anonymous namespace)::Thrower.Update failed: std::runtime_error: broken on purpose"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.Update"), 2);
}

TEST_F(LifecycleTest, HierarchyLookupsAndSiblingOrder)
{
    auto* root = app.CreateObject("UIRoot");
    auto* layer = app.CreateObject("Layer0", root);
    auto* window = app.CreateObject("Window", layer);
    app.CreateObject("Layer1", root);
    window->AddComponent<Recorder>();
    EXPECT_EQ(root->Find("Layer0/Window"), window);
    EXPECT_EQ(root->Find("Layer0/Nope"), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(app.FindObjectOfType<Recorder>(), window->GetComponent<Recorder>());

    // Moves Layer0 behind Layer1, so Layer1 takes index 0 and Layer0 index 1.
    layer->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0)->name, "Layer1");
    EXPECT_EQ(layer->GetSiblingIndex(), 1u);

    // Only Layer0 changes its own flag. Window keeps activeSelf but counts as inactive through its
    // parent, and the search skips its component unless told to include inactive ones.
    layer->SetActive(false);
    EXPECT_FALSE(window->activeInHierarchy());
    EXPECT_TRUE(window->activeSelf());
    EXPECT_TRUE(root->GetComponentsInChildren<Recorder>().empty());
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);

    window->transform().localPosition = {1, 0, 0};
    root->transform().localPosition = {0, 2, 0};
    // With true the world position is kept: the 2 in y came from the root and must now be in
    // Window itself. Leaving the inactive layer also makes Window active again.
    window->SetParent(nullptr, true);
    EXPECT_FLOAT_EQ(window->transform().position().y, 2.0f);
    EXPECT_TRUE(window->activeInHierarchy());
}

TEST_F(LifecycleTest, SurvivingObjectsOutliveASceneChange)
{
    auto* keep = app.CreateObject("keep");
    app.CreateObject("child", keep);
    keep->SetSurviveSceneChange();
    rt::Ref<rt::SceneObject> gone(app.CreateObject("gone"));
    // A scene without objects, so whatever is found afterwards has survived from before.
    app.LoadScene(rt::SceneData{"Next", {}});
    EXPECT_FALSE(gone);
    EXPECT_EQ(app.FindObject("keep"), keep);
    // A child follows its surviving parent into the persistent scene without being marked itself.
    EXPECT_EQ(&keep->Find("child")->scene(), &app.persistentScene());
}

TEST_F(LifecycleTest, HostMessagesReachTheRegisteredMethodByName)
{
    auto* target = app.CreateObject("ARSession");
    std::string got;
    target->AddComponent<Recorder>()->RegisterMessage("CallAppFun", [&](const std::string& s) { got = s; });
    app.PostHostMessage("ARSession", "CallAppFun", "u|d|t|e");
    // This and the next message cannot be delivered: one has no registered method, the other no
    // target. Both are only logged, and the valid message still arrives.
    app.PostHostMessage("ARSession", "Nobody", "x");
    app.PostHostMessage("Missing", "CallAppFun", "x");
    EXPECT_TRUE(got.empty()) << "delivered on the next frame";
    app.Tick(0.016f);
    EXPECT_EQ(got, "u|d|t|e");
    EXPECT_TRUE(log.Contains("message Nobody dropped"));
    EXPECT_TRUE(log.Contains("no active object named Missing"));
}

TEST(Clock, AMinuteOfFramesInVirtualTimeWithFixedSteps)
{
    rt::Application app;
    struct Counter : rt::Component {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* counter = app.CreateObject("c")->AddComponent<Counter>();
    app.Tick(1.0f / 60);  // starts the component
    // Leaves out the fixed steps of the starting frame, so that the count covers exactly the 3599
    // frames below.
    counter->fixed = 0;
    for (int i = 0; i < 3599; ++i) app.Tick(1.0f / 60);
    EXPECT_EQ(rt::Time::frameCount(), 3600);
    EXPECT_NEAR(rt::Time::time(), 60.0, 1e-3);
    // 3599 frames of 1/60 s are about 59.98 s, or 2999 steps of 0.02 s. The tolerance of 1 absorbs
    // rounding in the accumulated time.
    EXPECT_NEAR(counter->fixed, 3599 * 50 / 60, 1) << "fixed steps of 0.02 s";
}

}  // namespace
