// Replays and the teardown: what a play leaves in the scene, and the bad data a server may send.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "hunt_fixture.h"
#include "module/net/cache_manager.h"
#include "runtime/ar/ar_anchor.h"
#include "runtime/ar/ar_tracked_image.h"
#include "runtime/ar/ar_tracked_image_manager.h"

namespace arhunt {
namespace {

// Plays rounds one after another and checks what is carried over. Holdings is a snapshot of what
// both scenes, the task queue and the listener lists contain; equal snapshots after further
// replays mean that nothing piles up. Replay takes a started round into the next one and waits
// until its models are placed, so a snapshot is taken at the same stage of a play. Further tests
// look at the state a new play or a new controller begins with, and at a round whose model data is
// partly unusable.
class ReplayTest : public HuntFixture {
protected:
    // What the scenes hold: objects (the AR framework's tracked images apart), the hunt's top-level
    // objects, anchors, waiting tasks and the listeners the controller attaches.
    struct Holdings {
        std::size_t objects = 0, huntRoots = 0, anchors = 0, tasks = 0, cacheListeners = 0, trackerListeners = 0;
        bool operator==(const Holdings&) const = default;
    };
    Holdings Count()
    {
        Holdings h;
        // Both scenes are walked, so an object left in the persistent one is noticed as well.
        for (const rt::Scene* scene : {&app.activeScene(), &app.persistentScene()})
            for (std::size_t i = 0; i < scene->RootCount(); ++i) {
                const rt::SceneObject* root = scene->GetRoot(i);
                // Skips the whole root, with its children and any anchors beneath it.
                if (root->GetComponent<rt::ARTrackedImage>()) continue;
                h.objects += CountTree(*root);
                // The comparison adds 0 or 1, and it looks at roots, so a model that hangs under
                // another object is not counted here.
                h.huntRoots += root->name == "Arrow" || root->name == "RedCube" || root->name == "BlueBall" ||
                               root->name == "GoldCone" || root->name == "MainSceneLogic";
                h.anchors += root->GetComponentsInChildren<rt::ARAnchor>(true).size();
            }
        h.tasks = app.tasks().WaitingCount();
        const CacheManager& cache = *CacheManager::cache;
        h.cacheListeners = cache.modelCacheEvent.Count() + cache.textureCacheEvent.Count();
        h.trackerListeners = AR().arTrackedImageManager->trackedImagesChanged.Count();
        return h;
    }
    // Counts the object itself and, by recursion, what hangs below it: a root with two childless
    // children gives 3.
    static std::size_t CountTree(const rt::SceneObject& object)
    {
        std::size_t n = 1;
        for (std::size_t i = 0; i < object.ChildCount(); ++i) n += CountTree(*object.GetChild(i));
        return n;
    }
    // A replay from the result, up to the next search with its models placed.
    void Replay(std::size_t plays)
    {
        // Taken before the first replay and kept, so that the tenth is still compared with the
        // names of the first round.
        if (firstNames.empty()) firstNames = LibraryNames();
        Logic().PlayAgain();
        // The first round loaded the poster once, so replay 1 waits for the second load. A fatal
        // failure here leaves Replay alone and not the test, which is why callers ask
        // HasFatalFailure.
        ASSERT_TRUE(Until([&] { return PosterIn(static_cast<int>(plays) + 1); }));
        // The poster loaded again is the picture in the library already: it keeps its first name.
        EXPECT_EQ(LibraryNames(), firstNames);
        ShowPoster(WindowCentre());
        ASSERT_TRUE(Until([&] { return Logic().Play().m_ModelTemplateDictionary.size() == 3 && Logic().Play().showed; }));
        Run(0.5);
    }

    std::vector<std::string> firstNames;
};

// Three different bundle names give the three templates that Replay waits for; a list with another
// number of usable names would not get past that wait.
const std::vector<Placed> kThree = {{333, "RedCube", "click_hide", "s1"},
                                    {227, "BlueBall", "click", "s2"},
                                    {315, "GoldCone", "click_hide", "s3"}};

TEST_F(ReplayTest, TenReplaysAddNothingAndTheTeardownLeavesNothing)
{
    StartRound(kThree, 3);
    Run(0.5);
    const Holdings first = Count();
    EXPECT_EQ(first.anchors, 3u);
    Holdings second;
    for (std::size_t play = 1; play <= 10; ++play) {
        SCOPED_TRACE(play);
        Replay(play);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Logic().Play().m_Anchors.size(), 3u);
        // The state after the second replay is the yardstick for replays 3 to 10, in every field
        // of Holdings. The first round is compared by its anchors and its number of objects.
        if (play == 2) second = Count();
        if (play > 2) {
            EXPECT_EQ(Count(), second);
        }
    }
    EXPECT_EQ(second.anchors, 3u);
    EXPECT_EQ(second.huntRoots, 3u * 2 + 1) << "three models, their markers and the controller";
    EXPECT_EQ(second.objects, first.objects);

    // The object is fetched through Logic() first, as the controller is gone after the next line.
    // The tick lets the teardown finish before the count.
    rt::SceneObject& controller = Logic().sceneObject();
    app.DestroyImmediate(&controller);
    app.Tick(1.0f / 60);
    const Holdings after = Count();
    EXPECT_EQ(after.anchors, 0u);
    EXPECT_EQ(after.huntRoots, 0u) << "the models, their markers and the controller are gone";
    EXPECT_LT(after.objects, first.objects);
    // The cache and the tracked image manager outlive the controller, so a listener left there
    // would point at a destroyed object.
    EXPECT_EQ(after.cacheListeners, 0u);
    EXPECT_EQ(after.trackerListeners, 0u);
    EXPECT_FALSE(MainSceneLogic::Instance) << "the play's state went with the controller";
    EXPECT_TRUE(Logged("!!!!!!!!!!!!!!!!!OnDestroy"));
}

TEST_F(ReplayTest, AReplayStartsWithAFreshRoundThatKnowsNothingOfTheFirst)
{
    StartRound(kThree, 3, 3);
    LookAt(227);
    Run(0.2);
    Tap(227);
    ASSERT_EQ(Logic().Play().findedObjNum, 1);
    ASSERT_TRUE(Logic().Play().m_InstantiatedNameDictionary.contains(227));
    // The pointer's bookkeeping as the guide leaves it after aiming at a model.
    Logic().Play().checkTargetNum = ";333";
    // Set by hand, because an empty pointer after the replay shows something only if it was filled
    // before.
    Logic().Play().target = Logic().Play().m_Instantiated.at(333).Get();
    LookAt(-1);
    Replay(1);
    if (HasFatalFailure()) return;
    const PlayState& next = Logic().Play();
    EXPECT_EQ(next.findedObjNum, 0);
    EXPECT_TRUE(next.awardNum.empty());
    EXPECT_TRUE(next.checkTargetNum.empty());
    EXPECT_FALSE(next.target);
    EXPECT_TRUE(next.m_InstantiatedNameDictionary.empty());
    EXPECT_TRUE(next.modelMaterialDatas.empty());
    // The first round revealed 227 too, and its old entry would satisfy the check below.
    modelEvents.clear();
    LookAt(227);
    Run(0.2);
    EXPECT_THAT(modelEvents, ::testing::Contains("revealed 227")) << "the second round reveals the model again";
    Tap(227);
    // Had the first round's find been kept, this tap would make 2 or, with 227 still noted as
    // found, not count.
    EXPECT_EQ(Logic().Play().findedObjNum, 1) << "and counts its own finds from none";
    EXPECT_THAT(Logic().Play().awardNum, ::testing::ElementsAre("s2"));
}

TEST_F(ReplayTest, AControllerMadeAfterAnotherSharesNothingWithIt)
{
    StartRound(kThree, 3);
    LookAt(227);
    Run(0.2);
    ASSERT_FALSE(Logic().Play().m_InstantiatedNameDictionary.empty());
    MainSceneLogic& first = Logic();
    // The reference first is dead from here on and must not be used again.
    app.DestroyImmediate(&first.sceneObject());
    app.Tick(1.0f / 60);
    ASSERT_FALSE(MainSceneLogic::Instance);
    // As the app library's restart makes it: a new controller in the same process.
    auto* next = app.CreateObject("MainSceneLogic")->AddComponent<MainSceneLogic>();
    // Checked without a tick in between: adding the component is enough to make it the current
    // controller.
    ASSERT_EQ(MainSceneLogic::Instance.Get(), next);
    EXPECT_TRUE(next->Play().m_Instantiated.empty());
    EXPECT_TRUE(next->Play().mTri_Instantiated.empty());
    EXPECT_TRUE(next->Play().m_InstantiatedNameDictionary.empty());
    EXPECT_TRUE(next->Play().m_ModelTemplateDictionary.empty());
    EXPECT_FALSE(next->Play().showed);
    EXPECT_FALSE(next->Play().created);
    EXPECT_FALSE(next->Play().snaped);
    EXPECT_TRUE(next->m_PanelImageDic.empty());
    EXPECT_EQ(next->modelEvents.Count(), 0u) << "the first controller's observers stay with it";
}

TEST_F(ReplayTest, BadModelsAreSkippedOrAskedForAgainAndTheRoundStillEnds)
{
    // Of these names RedCube, GoldCone and GreenDrum load, hence the three templates awaited
    // below, with one RedCube template serving 335 and 338. Number 140 reads as ring 1, row 4,
    // direction 0, which the grid does not have, so GoldCone loads and is not placed.
    const std::vector<Placed> models = {{335, "RedCube", "click", "a"},       // one pattern at two places
                                        {338, "RedCube", "click", "b"},
                                        {227, "Missing", "click", "c"},       // no bundle at all
                                        {315, "Damaged", "click", "d"},       // not an archive
                                        {122, "NotAModel", "click", "e"},     // a bundle without that model
                                        {140, "GoldCone", "click", "f"},      // outside the grid
                                        {331, "GreenDrum", "wave_spin", "g"}};  // a click clip nobody has
    Boot(models, /*countTreasure*/ 4, 0, 3, /*countDown*/ 12);
    std::ifstream cone(dir.Root() / "files" / "models" / "GoldCone", std::ios::binary);
    // Damaged starts with a zip signature and goes on with text. NotAModel is a byte copy of
    // GoldCone's bundle, so it opens but holds no model of its own name. Both are in place before
    // the poster is shown, as the models are asked for after recognition.
    dir.File("models/Damaged", "PK\x03\x04 not really a zip").File("models/NotAModel", (std::ostringstream() << cone.rdbuf()).str());
    ASSERT_TRUE(Until([&] { return PosterIn(1); }));
    ShowPoster(WindowCentre());
    ASSERT_TRUE(Until([&] { return Logic().Play().m_ModelTemplateDictionary.size() == 3 && Logic().Play().showed; }));
    Run(2.0);
    EXPECT_THAT(Logic().Play().m_ModelTemplateDictionary, ::testing::SizeIs(3));
    for (const int placed : {335, 338, 331}) EXPECT_TRUE(Logic().Play().m_Instantiated.contains(placed)) << placed;
    EXPECT_TRUE(Logged("加载完成222：GoldCone"));
    EXPECT_TRUE(Logged("OnModelLoaded: the bundle of NotAModel holds no model of that name; it is not placed"));
    const auto lines = Logger::Lines();
    // Counts in the copy of the log taken just above, so failures logged later are not included.
    const auto failures = [&](const std::string& name) {
        return std::ranges::count_if(lines, [&](const std::string& l) { return l.starts_with("OnModelLoaded: " + name + " failed"); });
    };
    EXPECT_GE(failures("Missing"), 2) << "asked for again";
    EXPECT_GE(failures("Damaged"), 2);
    EXPECT_LE(SentTimes("/files/models/Missing").size(), 12u) << "paced, not every frame";

    LookAt(331);
    Run(0.2);
    Tap(331);
    EXPECT_EQ(Logic().Play().findedObjNum, 1) << "the tap counts with an unknown click clip";
    EXPECT_TRUE(Logic().Play().m_Instantiated.at(331)->activeSelf()) << "and the model does not dissolve";
    // Together with the time already played this passes the countdown of 12 seconds. One find of
    // the four needed cannot end the round sooner.
    Run(13.0);
    EXPECT_FALSE(Logic().Play().showed) << "the round ends by time";
    ASSERT_TRUE(Until([&] { return !Reports("click_time_out").empty(); }));

    // The retries are bounded: a model missing on the server is given up after a minute or so.
    Run(45.0);
    EXPECT_TRUE(Logged("OnModelLoaded: Missing failed 12 times; given up in this play"));
    const std::size_t sent = SentTimes("/files/models/Missing").size();
    EXPECT_EQ(sent, 12u);
    // Ten more seconds without a new request tell a real stop from a long pause between tries.
    Run(10.0);
    EXPECT_EQ(SentTimes("/files/models/Missing").size(), sent) << "not asked for again once given up";
}

}  // namespace
}  // namespace arhunt
