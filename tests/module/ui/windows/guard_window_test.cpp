/*
 * Walks the guide window through its three steps by running frames and clicking, and compares the
 * whole visible state at each stop. The next button waits until the step's pictures have played
 * through, so time has to pass before a click. The last step offers confirm instead, which closes
 * the window.
 */
#include <gtest/gtest.h>

#include "module/ui/windows/ui_guard_window.h"
#include "window_fixture.h"

namespace {

using arhunt::UI_GuardWindow;

class GuardWindowTest : public WindowFixture {
protected:
    // Gathers what the player sees into one value, so that a single comparison covers the texts
    // and both buttons together.
    struct Screen {
        std::string step, top, bottom;
        bool next, confirm;
        friend bool operator==(const Screen&, const Screen&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Screen& s)
        {
            return out << s.step << " | " << s.top << " | next " << s.next << " confirm " << s.confirm;
        }
    };
    Screen Now(const UI_GuardWindow& guard) const
    {
        return {guard.step_Text->text, guard.topTip_Text->text, guard.bottomTip_Text->text, Shown(guard.next_Button),
                Shown(guard.confirm_Button)};
    }
};

TEST_F(GuardWindowTest, StepsThroughThreeStepsAndOffersBothButtonsOnceWatched)
{
    auto* guard = Show<UI_GuardWindow>();
    ASSERT_NE(guard, nullptr);
    ASSERT_EQ(guard->step1List.size(), 4u) << "the frame pictures come with the template";
    EXPECT_EQ(Now(*guard), (Screen{"Step1", "觀察周遭", "請從身處位置現場\n 找出其中任一圖示", false, false}));

    // 0.35 s is 21 frames, enough to reach the fourth and last picture; its own time must also run
    // out, which has happened by 0.45 s.
    RunFor(0.35f);
    EXPECT_FALSE(Shown(guard->next_Button)) << "the first step's frames have not played through";
    EXPECT_EQ(guard->tip_Image->sprite, guard->step1List[3]);
    RunFor(0.1f);
    EXPECT_TRUE(Shown(guard->next_Button));

    guard->next_Button->Click();
    EXPECT_EQ(Now(*guard), (Screen{"Step2", "開始遊戲", "鏡頭對準圖示拍攝後\n 試著360度移動巡視四周", false, false}));
    RunFor(0.45f);
    guard->next_Button->Click();
    EXPECT_EQ(Now(*guard), (Screen{"Step3", "獲取紅包", "消滅虛擬垃圾累積獎勵\n 達成3件即可抽大獎", false, true}));
    RunFor(1.0f);
    EXPECT_FALSE(Shown(guard->next_Button)) << "the last step never offers next";

    guard->confirm_Button->Click();
    EXPECT_FALSE(guard->sceneObject().activeSelf());

    Show<UI_GuardWindow>();
    // Reopening goes back to the first step, but now both buttons are there without any waiting.
    EXPECT_EQ(Now(*guard), (Screen{"Step1", "觀察周遭", "請從身處位置現場\n 找出其中任一圖示", true, true}));
}

}  // namespace
