/*
 * Opens the pop-up and the result dialog in the booted main scene, fills them, clicks their
 * buttons and reads back what changed in the elements, the audio and a tween. The two dialogs work
 * in opposite orders: the pop-up has closed by the time its callback runs, while the result window
 * is still open during its own. A window has to be shown before it is filled, because showing
 * resets its buttons. The tests keep the first pointer across a second Show, which relies on the
 * same instance coming back.
 */
#include <gtest/gtest.h>

#include "module/services/audio_manager.h"
#include "module/ui/windows/ui_over_window.h"
#include "module/ui/windows/ui_pop_up_window.h"
#include "runtime/assets/sprite.h"
#include "runtime/assets/texture.h"
#include "runtime/ui/tween.h"
#include "window_fixture.h"

namespace {

using arhunt::UI_OverWindow;
using arhunt::UI_PopUpWindow;

// The texture name is what the tests compare, as the pixels are the same white in each picture: 1
// x 1 pixel at 4 bytes makes the 4 values of 255.
std::shared_ptr<rt::Sprite> Picture(const std::string& name)
{
    auto texture = std::make_shared<rt::Texture>();
    texture->name = name;
    texture->width = texture->height = 1;
    texture->pixels.assign(4, 255);
    return rt::Sprite::Create(texture);
}

class DialogWindowsTest : public WindowFixture {};

TEST_F(DialogWindowsTest, TheExitDialogPausesAudioAndTweensAndClosesBeforeItsCallback)
{
    auto* audio = arhunt::AudioManager::Instance.Get();
    audio->PlayBGAudio(arhunt::AudioManager::MUSIC_TIMESUP);
    rt::Transform& spinning = app.CreateObject("Spinner")->transform();
    const rt::TweenHandle tween = rt::TweenEngine::Current().Scale(spinning, 2.0f, 10.0f);

    // No frame is ticked in this test, so the pause here and the resume after the click must both
    // happen within the calls themselves.
    auto* pop = Show<UI_PopUpWindow>();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(audio->IsPause());
    EXPECT_FALSE(audio->BGAudioSource->isPlaying());
    EXPECT_TRUE(tween->IsPaused());

    // The flags start at the opposite of what is expected, so a callback that never runs cannot
    // pass the checks below.
    struct Seen {
        bool called = false, windowOpen = true, audioPaused = true, tweenPaused = true;
    } seen;
    // The empty callback belongs to confirm and the recording one to cancel, which is the button
    // clicked below.
    pop->DoubleButtonPop("確定離開?", "離開後本次遊戲不會保留", nullptr, [] {}, [&] {
        seen = {true, pop->sceneObject().activeSelf(), audio->IsPause(), tween->IsPaused()};
    }, "離開", "留下");
    EXPECT_FALSE(Shown(pop->continue_Button));
    EXPECT_TRUE(Shown(pop->confirm_Button));
    EXPECT_TRUE(Shown(pop->cancel_Button));
    EXPECT_EQ(pop->cancel_Button_Text->text, "留下");

    pop->cancel_Button->Click();
    EXPECT_TRUE(seen.called);
    EXPECT_FALSE(seen.windowOpen);
    EXPECT_FALSE(seen.audioPaused);
    EXPECT_FALSE(seen.tweenPaused);
    EXPECT_TRUE(audio->BGAudioSource->isPlaying());
}

TEST_F(DialogWindowsTest, ASingleButtonDialogAfterADoubleOneOffersOnlyContinue)
{
    auto* pop = Show<UI_PopUpWindow>();
    pop->DoubleButtonPop("t", "c", nullptr, {}, {}, "離開", "留下");
    EXPECT_FALSE(Shown(pop->content_Image)) << "no picture given, the element is left as it was";
    int continued = 0;
    pop->SingleButtonPop("今日次數已用完", "明天再來", Picture("no_chance"), [&] { ++continued; }, "離開");
    EXPECT_TRUE(Shown(pop->continue_Button));
    EXPECT_FALSE(Shown(pop->confirm_Button));
    EXPECT_FALSE(Shown(pop->cancel_Button));
    EXPECT_TRUE(Shown(pop->content_Image));
    EXPECT_EQ(pop->content_Image->sprite->texture->name, "no_chance");
    EXPECT_EQ(pop->continue_Button_Text->text, "離開");

    Show<UI_PopUpWindow>();
    EXPECT_FALSE(Shown(pop->continue_Button)) << "showing it again hides its buttons";
    // The button was just hidden, so it is shown by hand to be clicked. The count of 1 then proves
    // that the callback of the earlier SingleButtonPop survives showing the window again.
    arhunt::UI::Show(pop->continue_Button);
    pop->continue_Button->Click();
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(pop->sceneObject().activeSelf());
}

TEST_F(DialogWindowsTest, TheResultOffersPlayAgainOrTheAwardAndCallsBackBeforeClosing)
{
    auto* over = Show<UI_OverWindow>();
    ASSERT_NE(over, nullptr);
    EXPECT_FALSE(Shown(over->award_Button));
    EXPECT_FALSE(Shown(over->again_Button));

    bool openDuringCallback = false;
    // The first argument picks the button: 0 offers again_Button here, and 2 offers award_Button
    // further down.
    over->SetOver(0, "時間到", "可惜沒有找到寶物", "再玩一次吧", Picture("again"),
                  [&] { openDuringCallback = over->sceneObject().activeSelf(); }, "再玩一次");
    EXPECT_TRUE(Shown(over->again_Button));
    EXPECT_FALSE(Shown(over->award_Button));
    EXPECT_EQ(over->again_Button_Image->sprite->texture->name, "again");
    EXPECT_EQ(over->confirm_Button_Text->text, "再玩一次");
    // activeInHierarchy also needs the parents to be active, so this fails if the caption sits
    // under the hidden button.
    EXPECT_TRUE(over->confirm_Button_Text->sceneObject().activeInHierarchy());
    EXPECT_EQ(over->tip2_Text->text, "再玩一次吧");
    over->again_Button->Click();
    EXPECT_TRUE(openDuringCallback);
    EXPECT_FALSE(over->sceneObject().activeSelf());

    Show<UI_OverWindow>();
    int awarded = 0;
    over->SetOver(2, "恭喜", "找到 2 件寶物", "前往領獎", Picture("award"), [&] { ++awarded; }, "領獎");
    EXPECT_TRUE(Shown(over->award_Button));
    EXPECT_FALSE(Shown(over->again_Button));
    EXPECT_EQ(over->award_Button_Image->sprite->texture->name, "award");
    EXPECT_EQ(over->award_Button_Text->text, "領獎") << "the caption is on the button shown";
    EXPECT_TRUE(over->award_Button_Text->sceneObject().activeInHierarchy());
    EXPECT_EQ(over->confirm_Button_Text->text, "再玩一次") << "the hidden button keeps its own";
    over->award_Button->Click();
    EXPECT_EQ(awarded, 1);
    EXPECT_FALSE(over->sceneObject().activeSelf());
}

}  // namespace
