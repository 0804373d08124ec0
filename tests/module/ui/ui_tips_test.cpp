/*
 * Adds tips through the UI manager and steps the application frame by frame, checking that a
 * waiting tip replaces the shown one only after the length of the Show animation.
 */
#include <gtest/gtest.h>

#include "module/ui/ui_manager.h"
#include "windows/window_fixture.h"

namespace {

class UITipsTest : public WindowFixture {};

TEST_F(UITipsTest, TipsAddedWhileOneShowsFollowInOrderEachAfterTheLastAnimationEnds)
{
    auto* ui = arhunt::UIManager::Instance.Get();
    ASSERT_TRUE(ui->UITpis);
    arhunt::UITips& tips = *ui->UITpis;
    const float showLength = tips.animator->FindClip("Show")->length;

    std::vector<std::string> shown;
    // Rounds the time to whole frames and notes the text only when it changes, so a tip that stays
    // for many frames gives one entry.
    auto watch = [&](float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            app.Tick(kFrame);
            if (shown.empty() || shown.back() != tips.infoText->text) shown.push_back(tips.infoText->text);
        }
    };
    ui->AddTips("第一則");
    watch(0.5f);
    EXPECT_TRUE(tips.isShow);
    ui->AddTips("第二則");
    ui->AddTips("第三則");
    EXPECT_EQ(tips.infoText->text, "第一則") << "a tip waits while one is showing";
    // Together with the first 0.5 s this ends 0.1 s before the first animation does.
    watch(showLength - 0.6f);
    EXPECT_EQ(shown, (std::vector<std::string>{"第一則"}));
    // Brings the total to three animation lengths plus 0.2 s, enough for the third tip to finish
    // as well.
    watch(2 * showLength + 0.3f);
    EXPECT_EQ(shown, (std::vector<std::string>{"第一則", "第二則", "第三則"}));
    EXPECT_FALSE(tips.isShow);
    EXPECT_TRUE(tips.tipsQue.empty());
}

TEST_F(UITipsTest, TwoTipsAddedInOneFrameAreBothShownOldestFirst)
{
    auto* ui = arhunt::UIManager::Instance.Get();
    arhunt::UITips& tips = *ui->UITpis;
    const float showLength = tips.animator->FindClip("Show")->length;
    ui->AddTips("第一則");
    ui->AddTips("第二則");
    EXPECT_EQ(tips.infoText->text, "第一則") << "the second waits for the first's animation";
    EXPECT_TRUE(tips.isShow);
    // Stops about two frames short of the animation's end; the ten ticks below then carry it
    // across.
    for (int i = 0, n = static_cast<int>(showLength / kFrame); i < n - 2; ++i) app.Tick(kFrame);
    EXPECT_EQ(tips.infoText->text, "第一則");
    for (int i = 0; i < 10; ++i) app.Tick(kFrame);
    EXPECT_EQ(tips.infoText->text, "第二則");
    EXPECT_TRUE(tips.tipsQue.empty());
}

}  // namespace
