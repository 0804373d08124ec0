/*
 * Drives the AR view window by raising bus events and reads the result from its texts, colours,
 * visible elements and the audio source. The fixture opens the window first and then sends the
 * count-down texts, since the window must be listening to receive them. Tests that depend on time
 * tick the application; the others see the effect as soon as the raise returns. The view also
 * raises events of its own, which the tests count or record.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "module/services/audio_manager.h"
#include "module/session/main_scene_logic.h"
#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_title_window.h"
#include "window_fixture.h"

namespace {

using arhunt::EventManager;
using arhunt::UI_ARViewWindow;
namespace events = arhunt::events;

class ARViewWindowTest : public WindowFixture {
protected:
    ARViewWindowTest()
    {
        view = Window<UI_ARViewWindow>();
        // Each pair is the text before and after the number: the first for the normal count, the
        // second for its last ten seconds. So 30 reads as the first pair around 30.
        EventManager::EventTrigger(events::SetCountDownTexts, events::Texts{"剩餘 ", " 秒"}, events::Texts{"最後 ", " 秒!"});
    }
    UI_ARViewWindow* view = nullptr;
};

TEST_F(ARViewWindowTest, OpensWithOnlyTheScanFrameShownAndItsCornersGivenToTheController)
{
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown(view->scanPanel));
    EXPECT_TRUE(Shown(view->scan_Image));
    for (const rt::Component* hidden : std::initializer_list<const rt::Component*>{
             view->timer_Text.Get(), view->tipPanel.Get(), view->enterPanel.Get(), view->imageup_Image.Get(),
             view->tabPanel.Get(), view->menuPanel.Get(), view->firstTip_Image.Get()})
        EXPECT_FALSE(Shown(hidden)) << hidden->sceneObject().name;

    // As the trigger-image query reads it.
    arhunt::MainSceneLogic& logic = *arhunt::MainSceneLogic::Instance;
    // The controller takes the frame from the view when asked, so this call has to come before its
    // corners are read.
    logic.TakeScanFrame();
    const auto& corners = logic.corners;
    const rt::Rect frame = view->GetScanImage();
    // The corners go round the frame from its minimum: up the left side, across to the maximum,
    // then down the right side. Swapping two of them would cross the outline.
    EXPECT_EQ(corners[0], glm::vec3(frame.min, 0));
    EXPECT_EQ(corners[1], glm::vec3(frame.min.x, frame.max.y, 0));
    EXPECT_EQ(corners[2], glm::vec3(frame.max, 0));
    EXPECT_EQ(corners[3], glm::vec3(frame.max.x, frame.min.y, 0));
    // 360 and 640 are the middle of the screen, and a larger y lies higher.
    EXPECT_GT(frame.center().y, 640.0f) << "the scan frame sits in the upper part of the screen";
    EXPECT_NEAR(frame.center().x, 360.0f, 0.5f);
}

TEST_F(ARViewWindowTest, TheCountDownSwitchesFormatColourAndTrackInItsLastTenSeconds)
{
    auto* audio = arhunt::AudioManager::Instance.Get();
    const glm::vec4 white(1.0f);
    view->timer_Text->color = white;

    // Above ten the tick only writes the text: colour, image and background track stay as they
    // were.
    EventManager::EventTrigger(events::SetCountDown, 30, false);
    EXPECT_EQ(view->timer_Text->text, "剩餘 30 秒");
    EXPECT_EQ(view->timer_Text->color, white);
    EXPECT_FALSE(Shown(view->imageup_Image));
    EXPECT_EQ(audio->BGAudioSource->clip, nullptr);

    // Ten itself already belongs to the last seconds: it switches the text pair, shows the image,
    // takes colour s1 and starts the looping track.
    EventManager::EventTrigger(events::SetCountDown, 10, false);
    EXPECT_EQ(view->timer_Text->text, "最後 10 秒!");
    EXPECT_EQ(view->timer_Text->color, view->s1);
    EXPECT_TRUE(Shown(view->imageup_Image));
    ASSERT_NE(audio->BGAudioSource->clip, nullptr);
    EXPECT_EQ(audio->BGAudioSource->clip->name.find("timesup") != std::string::npos, true) << audio->BGAudioSource->clip->name;
    EXPECT_TRUE(audio->BGAudioSource->isPlaying());
    EXPECT_TRUE(audio->BGAudioSource->loop);

    // The next tick takes the other colour and hides the image again, which makes the display
    // blink from second to second.
    EventManager::EventTrigger(events::SetCountDown, 9, false);
    EXPECT_EQ(view->timer_Text->text, "最後 9 秒!");
    EXPECT_EQ(view->timer_Text->color, view->s2);
    EXPECT_FALSE(Shown(view->imageup_Image));
    EXPECT_EQ(stopCountDowns, 0);

    // The flag marks a paused count, and the number sent with it is dropped, so the text still
    // says 9.
    EventManager::EventTrigger(events::SetCountDown, 7, true);
    EXPECT_EQ(view->timer_Text->text, "最後 9 秒!") << "a paused count changes nothing";

    // Zero still writes its text and raises StopCountDown once, but leaves before the colour step,
    // so s2 from tick 9 remains.
    EventManager::EventTrigger(events::SetCountDown, 0, false);
    EXPECT_EQ(view->timer_Text->text, "最後 0 秒!");
    EXPECT_EQ(stopCountDowns, 1);
    EXPECT_EQ(view->timer_Text->color, view->s2) << "the last tick raises StopCountDown and stops";
}

TEST_F(ARViewWindowTest, ElementsAreShownByNameOnlyForTheirOwnWindow)
{
    // Show and hide events carry the type of the window they are meant for. The view has an
    // element called TimerText too, but must leave it alone when the title window is addressed.
    const events::WindowType title = typeid(arhunt::UI_TitleWindow);
    EventManager::EventTrigger(events::ShowUIElement, title, std::string("TimerText"));
    EXPECT_FALSE(Shown(view->timer_Text));
    // A name only the title window knows: the view ignores it without a word.
    EventManager::EventTrigger(events::HideUIElement, title, std::string("AdvPanel"));
    EXPECT_FALSE(Logged("!!!没有找到该UI元素!!!AdvPanel"));

    // Grey beforehand, so that the check below can see that showing the timer also resets its
    // colour to white.
    view->timer_Text->color = glm::vec4(0.5f);
    EventManager::EventTrigger(events::ShowUIElement, view->Type(), std::string("TimerText"));
    EXPECT_TRUE(Shown(view->timer_Text));
    EXPECT_EQ(view->timer_Text->color, glm::vec4(1.0f));

    EventManager::EventTrigger(events::HideUIElement, view->Type(), std::string("ScanPanel"));
    EXPECT_FALSE(Shown(view->scanPanel));

    // Names are matched whole: Timer is only the beginning of TimerText, so it is logged as not
    // found.
    EventManager::EventTrigger(events::ShowUIElement, view->Type(), std::string("Timer"));
    EXPECT_TRUE(Logged("!!!没有找到该UI元素!!!Timer"));
}

TEST_F(ARViewWindowTest, TipsShowPlainTextOrARecordWithItsColourAndBackground)
{
    // A semicolon in plain text becomes a line break, and the text takes the dark grey default
    // with an opaque background.
    EventManager::EventTrigger(events::SetTip, std::string("對準圖示;開始掃描"));
    EXPECT_TRUE(Shown(view->tipPanel));
    EXPECT_EQ(view->tip_Text->text, "對準圖示\n開始掃描");
    EXPECT_EQ(view->tip_Text->color, glm::vec4(66 / 255.0f, 66 / 255.0f, 66 / 255.0f, 1));
    EXPECT_EQ(view->tipPanel->color.a, 1.0f);

    arhunt::TipPanel tip;
    tip.content = "目標在{}，請向{}轉";
    tip.color = "255,0,0,255";
    tip.enableBg = false;
    // The values fill the placeholders from left to right: the first {} gets the first text and
    // the second {} the second.
    EventManager::EventTrigger(events::SetTipText, tip, std::string("tip_direction"), events::Texts{"左前方", "左"});
    EXPECT_EQ(view->tip_Text->text, "目標在左前方，請向左轉");
    EXPECT_EQ(view->tip_Text->color, glm::vec4(1, 0, 0, 1));
    // Only the panel's alpha changes. Deactivating the panel instead would hide the text along
    // with it.
    EXPECT_EQ(view->tipPanel->color.a, 0.0f) << "background transparent, text still shown";
    EXPECT_TRUE(Shown(view->tip_Text));

    tip.enableBg = true;
    // Not four numbers, so the colour step is skipped while text and background are still applied.
    tip.color = "red";
    EventManager::EventTrigger(events::SetTipText, tip, std::string("tip_pre"), events::Texts{});
    EXPECT_EQ(view->tip_Text->text, "目標在{}，請向{}轉") << "no values: the text unchanged";
    EXPECT_EQ(view->tip_Text->color, glm::vec4(1, 0, 0, 1)) << "a malformed colour keeps the last one";
    EXPECT_EQ(view->tipPanel->color.a, 1.0f);
}

TEST_F(ARViewWindowTest, ATipColourOutOfRangeKeepsTheLastColourAndIsLogged)
{
    arhunt::TipPanel tip;
    tip.content = "對準圖示";
    tip.color = "255,0,0,255";
    // Sets red as the last good colour, which each bad line below must leave in place.
    EventManager::EventTrigger(events::SetTipText, tip, std::string("tip_pre"), events::Texts{});
    std::ifstream lines(ARHUNT_TEST_DATA "/bad-inputs/color255-out-of-range.txt");
    // Without this a missing file would give a loop of no rounds and a test that passes unproven.
    ASSERT_TRUE(lines.is_open());
    for (std::string line; std::getline(lines, line);) {
        tip.color = line;
        EventManager::EventTrigger(events::SetTipText, tip, std::string("tip_pre"), events::Texts{});
        EXPECT_EQ(view->tip_Text->color, glm::vec4(1, 0, 0, 1)) << line;
        EXPECT_TRUE(Logged("SetTipText: the tip colour is not r,g,b,a: " + line)) << line;
    }
}

TEST_F(ARViewWindowTest, TheEntryCountDownPulsesEachSecondAndCallsBackSixSecondsAfterTheRaise)
{
    // Five seconds to count, then the message. The factor 1.3 shows up below as the peak of the
    // pulse: 1.3 times the message's half size is 0.65.
    auto countDown = std::make_shared<arhunt::CountDown>(5, "Start", 1.0f, 1.3f, 1.0f);
    double calledAt = -1;
    const double raisedAt = app.clock().time;
    EventManager::EventTrigger(events::SetEnterText, countDown, events::Callback([&] { calledAt = app.clock().time; }));
    // Read before the first tick, because the raise itself already writes the 5.
    std::vector<std::string> texts{view->enter_Text->text};
    float largest = 0;
    // Seven seconds of frames, one more than the six needed for five numbers and the message.
    for (int frame = 0; frame < 7 * 60; ++frame) {
        app.Tick(kFrame);
        if (texts.back() != view->enter_Text->text) texts.push_back(view->enter_Text->text);
        if (view->enter_Text->text == "Start") largest = std::max(largest, view->enter_Text->transform().localScale.x);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"5", "4", "3", "2", "1", "Start"}));
    EXPECT_NEAR(largest, 0.65f, 1e-4f) << "the message pulses at half size";
    // The callback can only come on a frame, so the moment may be off by up to one and a half
    // frames.
    EXPECT_NEAR(calledAt - raisedAt, 6.0, 1.5 * kFrame);
    // The record is shared, not copied: to count again, the caller has to set sec anew.
    EXPECT_EQ(countDown->sec, 0) << "the caller's record is counted down";
}

TEST_F(ARViewWindowTest, AnEntryWithNothingLeftCallsBackDuringTheRaise)
{
    bool called = false;
    // Zero seconds and no message leave nothing to wait for. No tick follows, so the callback must
    // have run inside the raise.
    EventManager::EventTrigger(events::SetEnterText, std::make_shared<arhunt::CountDown>(0, "", 1.0f, 1.3f, 1.0f),
                               events::Callback([&] { called = true; }));
    EXPECT_TRUE(called);
}

TEST_F(ARViewWindowTest, ButtonsRaiseTheirClickEvents)
{
    std::vector<std::string> raised;
    // The name is captured by value, since the parameter is gone by the time the listener runs;
    // the list is captured by reference and outlives the connections declared after it.
    auto record = [&](const char* name) { return rt::Listener<>([&raised, name] { raised.push_back(name); }); };
    const auto qr = record("QRBottomClick"), left = record("LeftButtonClick"), right = record("RightButtonClick");
    rt::ScopedConnections listening;
    listening.Add(EventManager::AddEventListener(events::QRBottomClick, qr));
    listening.Add(EventManager::AddEventListener(events::LeftButtonClick, left));
    listening.Add(EventManager::AddEventListener(events::RightButtonClick, right));
    // Both panels start hidden, so they are shown before their buttons are clicked.
    arhunt::UI::Show(view->tabPanel);
    arhunt::UI::Show(view->menuPanel);
    // The icon and the bottom button raise the same event, hence the doubled first entry expected
    // below.
    for (const rt::Ref<rt::Button>& button : {view->qr_Icon_Button, view->qr_Bottom_Button, view->left_Button, view->right_Button}) {
        button->Click();
    }
    EXPECT_EQ(raised, (std::vector<std::string>{"QRBottomClick", "QRBottomClick", "LeftButtonClick", "RightButtonClick"}));
}

TEST_F(ARViewWindowTest, AClosedViewHearsNothingAndKeepsItsTexts)
{
    EventManager::EventTrigger(events::SetMenuText, std::string("遊戲說明"), std::string("排行榜"));
    // The view is still read after this, so the test relies on the window being kept when closed
    // and not destroyed. Its listeners must end with the closing all the same, or the second raise
    // would overwrite the texts.
    arhunt::UIManager::Instance->Close<UI_ARViewWindow>();
    EventManager::EventTrigger(events::SetMenuText, std::string("x"), std::string("y"));
    EXPECT_EQ(view->left_Button_Text->text, "遊戲說明");
    EXPECT_EQ(view->right_Button_Text->text, "排行榜");
}

}  // namespace
