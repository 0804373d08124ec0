// Whole rounds in the main scene against arhunt-server: recognition, placement, reveal, taps,
// the two ways a round ends, the result variants and the replay.
#include <gmock/gmock.h>

#include "hunt_fixture.h"
#include "module/ui/windows/ui_over_window.h"
#include "module/ui/ui_manager.h"

namespace arhunt {
namespace {

using ::testing::ElementsAre;

class RoundTest : public HuntFixture {};

// Far apart, and away from where the device looks at first.
const std::vector<Placed> kThree = {{333, "RedCube", "click_hide", "s1"},
                                    {227, "BlueBall", "click", "s2"},
                                    {315, "GoldCone", "click_hide", "s3"}};

TEST_F(RoundTest, AllFindsMadeEndTheRoundWithTheResultAndNoTimeUpDisplay)
{
    StartRound(kThree, 3, 2);
    LookAt(227);
    Run(0.2);
    ASSERT_TRUE(MainSceneLogic::m_Instantiated.at(227)->activeSelf()) << "revealed when pointed at";
    EXPECT_FALSE(MainSceneLogic::m_Instantiated.at(333)->activeSelf());
    Tap(227);
    EXPECT_EQ(Logic().findedObjNum, 1);
    Tap(227);
    EXPECT_EQ(Logic().findedObjNum, 1) << "a tap counts once";
    LookAt(333);
    Run(0.2);
    Tap(333);
    EXPECT_THAT(Logic().awardNum, ElementsAre("s2", "s1"));
    EXPECT_FALSE(MainSceneLogic::showed) << "the last required find ends the round";
    const auto* over = UIManager::Instance->Find<UI_OverWindow>();
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->sceneObject().activeSelf());
    EXPECT_EQ(over->title_Text->text, "領獎");
    EXPECT_EQ(over->tip1_Text->text, "找到2個");
    EXPECT_EQ(Raised("SetEnterText").size(), 1u) << "only the entry countdown, no time-up display";
    ASSERT_TRUE(Until([&] { return Reports("click_finish").size() == 1; }));
}

}  // namespace
}  // namespace arhunt
