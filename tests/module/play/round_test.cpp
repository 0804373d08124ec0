// Whole rounds in the main scene against arhunt-server: recognition, placement, reveal, taps,
// the two ways a round ends, the result variants and the replay.
#include <gmock/gmock.h>

#include "hunt_fixture.h"
#include "module/ui/windows/ui_over_window.h"
#include "module/ui/ui_manager.h"

namespace arhunt {
namespace {

using ::testing::ElementsAre;

// Plays whole rounds against the server and checks them from recognition to result. RoundTest
// covers a won round and the conditions for recognising the poster, with the timing of the
// requests that follow. ResultTest lets the time run out in three variants and then runs the
// action the result window offers: claim, replay or close. The tests steer through looks, taps and
// poster positions and read the play state, the raised events and the server's log; the poster
// must be in the library before it is shown.
class RoundTest : public HuntFixture {};

// Far apart, and away from where the device looks at first.
const std::vector<Placed> kThree = {{333, "RedCube", "click_hide", "s1"},
                                    {227, "BlueBall", "click", "s2"},
                                    {315, "GoldCone", "click_hide", "s3"}};

TEST_F(RoundTest, AllFindsMadeEndTheRoundWithTheResultAndNoTimeUpDisplay)
{
    // Two finds are required although three models are placed, so the round can end with one model
    // still hidden.
    StartRound(kThree, 3, 2);
    LookAt(227);
    Run(0.2);
    ASSERT_TRUE(Logic().Play().m_Instantiated.at(227)->activeSelf()) << "revealed when pointed at";
    EXPECT_FALSE(Logic().Play().m_Instantiated.at(333)->activeSelf());
    Tap(227);
    EXPECT_EQ(Logic().Play().findedObjNum, 1);
    // The same model again: without the check for an earlier find this would reach 2 and end the
    // round before 333 is looked at.
    Tap(227);
    EXPECT_EQ(Logic().Play().findedObjNum, 1) << "a tap counts once";
    LookAt(333);
    Run(0.2);
    Tap(333);
    // Awards are kept in the order of the taps, not in that of the list: 227 gives s2 first, then
    // 333 gives s1.
    EXPECT_THAT(Logic().Play().awardNum, ElementsAre("s2", "s1"));
    EXPECT_FALSE(Logic().Play().showed) << "the last required find ends the round";
    const auto* over = UIManager::Instance->Find<UI_OverWindow>();
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->sceneObject().activeSelf());
    EXPECT_EQ(over->title_Text->text, "領獎");
    EXPECT_EQ(over->tip1_Text->text, "找到2個");
    EXPECT_EQ(Raised("SetEnterText").size(), 1u) << "only the entry countdown, no time-up display";
    ASSERT_TRUE(Until([&] { return Reports("click_finish").size() == 1; }));
    // Just over the two seconds of a dissolve, so that the one for 333 is reported.
    Run(2.1);
    // Neither the order nor further events matter here; repeated events are fine as well.
    EXPECT_THAT(modelEvents, ::testing::IsSupersetOf({"requested 333", "requested 227", "requested 315", "placed 333",
                                                      "placed 227", "placed 315", "revealed 227", "tapped 227",
                                                      "revealed 333", "tapped 333", "dissolved 333"}));
    EXPECT_THAT(modelEvents, ::testing::Not(::testing::Contains("dissolved 227"))) << "its click name is not a hide";
}

}  // namespace
}  // namespace arhunt

namespace arhunt {
namespace {

TEST_F(RoundTest, RecognitionNeedsFullTrackingStrictlyInsideTheWindowAndHappensOncePerPlay)
{
    Boot(kThree);
    ASSERT_TRUE(Until([&] { return PosterIn(1); }));
    EXPECT_EQ(LibraryNames().size(), 1u);
    EXPECT_TRUE(LibraryNames()[0].ends_with("poster;7")) << LibraryNames()[0];
    const glm::vec2 centre = WindowCentre();
    // Half a unit beyond the upper edge. The later position is half a unit inside the side edge,
    // so the two bracket the window's limits closely.
    ShowPoster(centre + glm::vec2(0, Logic().offseth + 0.5f));
    Run(0.2);
    EXPECT_FALSE(Logic().Play().snaped) << "just above the window";
    EXPECT_TRUE(Logged("!snaped-------------"));
    // At the very centre, so the tracking state alone can be what holds recognition back.
    ShowPoster(centre, rt::TrackingState::Limited);
    Run(0.2);
    EXPECT_FALSE(Logic().Play().snaped) << "limited tracking never triggers";
    ShowPoster(centre + glm::vec2(Logic().offsetw - 0.5f, 0));
    ASSERT_TRUE(Until([&] { return Logic().Play().snaped; }));
    EXPECT_FALSE(AR().arTrackedImageManager->IsEnabled()) << "the tracker goes off at recognition";
    ASSERT_TRUE(Until([&] { return Logic().Play().m_ModelTemplateDictionary.size() == 3; }));
    // With recognition behind it, the play gets another second in which a second recognition or a
    // second arrangement request would show up in the counts below.
    Run(1.0);
    const auto lines = Logger::Lines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& l) { return l.starts_with("Tracking已识别："); }), 1);
    EXPECT_EQ(SentTimes("queryEventArrangeInfo").size(), 1u) << "the arrangement is asked for once";

    // The three models: asked for 0.5 s apart from the arrangement's arrival, whatever each takes.
    const std::vector<double> models = SentTimes("/files/models/");
    ASSERT_EQ(models.size(), 3u);
    const double answered = SentTimes("queryEventArrangeInfo").front();
    // The requests should start at 0, 0.5 and 1.0 s after the first, give or take one and a half
    // frames. Waiting for a download before the next request would stretch the gaps.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(models[i] - models[0], 0.5 * static_cast<double>(i), 1.5 / 60);
    EXPECT_GE(models[0] - answered, 0.5 - 1.5 / 60);
    for (const auto& [num, placed] : Logic().Play().m_Instantiated) {
        EXPECT_FALSE(placed->activeSelf()) << num << " is hidden until pointed at";
        // A placed number is a grid key: 227 is ring 2, row 2, direction 7, and the model stands
        // exactly at that key's point.
        EXPECT_EQ(placed->transform().position(), Logic().Placement().Grid().at(num));
    }
    EXPECT_EQ(Logic().Play().m_Anchors.size(), 3u);
    EXPECT_EQ(Logic().Play().mTri_Instantiated.size(), 3u);
}

// One way for a round to run out of time, with the title the result must then show. A find decides
// first: with one made, the claim is offered even when plays are left.
struct ResultCase {
    const char* name;
    bool tap;             // the model 227 is found
    bool playsLeftAtEnd;  // else the day's plays are used up meanwhile
    std::string title;    // the result entry's title
};

class ResultTest : public HuntFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultTest, ATimedOutRoundReportsShowsTheTimeUpTextAndTheResultVariantWithItsAction)
{
    const ResultCase& c = GetParam();
    // Two finds are needed, so the single tap of the find variant does not end the round before
    // the 12 seconds are up.
    Boot(kThree, /*countTreasure*/ 2, /*attendedTimes*/ 0, /*countTimes*/ 3, /*countDown*/ 12);
    ASSERT_TRUE(Until([&] { return PosterIn(1); }));
    ShowPoster(WindowCentre());
    ASSERT_TRUE(Until([&] { return Logic().Play().m_ModelTemplateDictionary.size() == 3 && Logic().Play().showed; }));
    if (c.tap) {
        LookAt(227);
        Run(0.2);
        Tap(227);
    }
    // Raised while the round still runs, so that the limit is already reached when the result is
    // chosen.
    if (!c.playsLeftAtEnd) Logic().attendedTimes = Logic().maxTodayPlayTimes;
    Run(12.5);
    EXPECT_FALSE(Logic().Play().showed);
    ASSERT_TRUE(Until([&] { return !Reports("click_time_out").empty(); }));
    EXPECT_EQ(Reports("click_time_out").front(), c.tap ? "treasure/1" : "treasure/0");
    ASSERT_EQ(Raised("SetEnterText").size(), 2u) << "the entry countdown, then the time-up text";
    // The time-up text comes first; the result window is looked for after this wait.
    Run(1.5);
    auto* over = UIManager::Instance->Find<UI_OverWindow>();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(over->sceneObject().activeSelf());
    EXPECT_EQ(over->title_Text->text, c.title);
    EXPECT_EQ(over->tip1_Text->text, c.tap ? "找到1個" : "找到0個");
    ASSERT_TRUE(over->action);

    const std::vector<std::string> namesBefore = LibraryNames();
    // Plain auto makes a copy. A reference could follow the rebuilt grid, and the comparison after
    // the replay would then compare it with itself.
    const auto gridBefore = Logic().Placement().Grid();
    over->action();
    if (c.tap) {
        ASSERT_TRUE(Until([&] { return !Reports("click_receive_redpack").empty(); }));
        // Calls().back() needs an entry, hence the fatal check before it.
        ASSERT_FALSE(host->Calls().empty());
        EXPECT_EQ(host->Calls().back().method, "OpenAwardActivity");
        EXPECT_THAT(host->Calls().back().args, ElementsAre("s2"));
    } else if (c.playsLeftAtEnd) {
        ASSERT_TRUE(Until([&] { return Logic().augmentAdded == 2; })) << "the images are loaded again";
        EXPECT_EQ(LibraryNames(), namesBefore) << "and kept under their first names, not added again";
        EXPECT_NE(Logic().Placement().Grid(), gridBefore) << "the grid is rebuilt with new offsets";
        EXPECT_TRUE(Logic().Play().m_Instantiated.empty());
        EXPECT_TRUE(Logic().Play().awardNum.empty());
        ASSERT_TRUE(Until([&] { return !Reports("click_play_again").empty(); }));
    } else {
        ASSERT_FALSE(host->Calls().empty());
        EXPECT_EQ(host->Calls().back().method, "OnBackButtonClicked") << "the module closes";
    }
}

// The name function turns a case's name into part of the test's name, so it must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Variants, ResultTest,
                         ::testing::Values(ResultCase{"PlaysLeftNoFind", false, true, "再玩"},
                                           ResultCase{"AFind", true, true, "領獎"},
                                           ResultCase{"NoPlaysLeftNoFind", false, false, "結束"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arhunt
