/*
 * Sends the title window the events that the rest of the module would send and checks the texts,
 * panels, pictures and log lines that result. Adverts travel in two parts: a picture is registered
 * under a tag first, and the advert list then refers to it by that tag. The carousel runs as a
 * task on the window, so tests follow it through its handle and by ticking frames. Log lines stand
 * in for results where the window refuses to act.
 */
#include <gtest/gtest.h>

#include "module/ui/windows/ui_ar_view_window.h"
#include "module/ui/windows/ui_title_window.h"
#include "runtime/assets/sprite.h"
#include "runtime/assets/texture.h"
#include "window_fixture.h"

namespace {

using arhunt::AdvertList;
using arhunt::EventManager;
using arhunt::UI_TitleWindow;
namespace events = arhunt::events;

class TitleWindowTest : public WindowFixture {
protected:
    // The base constructor has already booted the scene and ticked once, so the title window
    // exists and can be looked up here.
    TitleWindowTest() { title = Window<UI_TitleWindow>(); }

    // Registers the picture before returning the advert, so the advert can be put straight into a
    // SetAdv event. The 2 x 2 texture needs 16 bytes, and its name equals the tag so that
    // ShownPicture can identify it.
    AdvertList Advert(const std::string& tag, const std::string& caption, std::optional<std::string> link)
    {
        auto texture = std::make_shared<rt::Texture>();
        texture->name = tag;
        texture->width = texture->height = 2;
        texture->pixels.assign(16, 255);
        EventManager::EventTrigger(events::SetPanelPicture, tag, rt::Sprite::Create(texture));
        AdvertList advert;
        advert.tag = tag;
        advert.content = caption;
        advert.advUrl = std::move(link);
        return advert;
    }
    // Gives an empty string when there is no sprite or the sprite has no texture, so a comparison
    // fails plainly instead of dereferencing null.
    std::string ShownPicture() const
    {
        return title->advImage->sprite && title->advImage->sprite->texture ? title->advImage->sprite->texture->name : "";
    }

    UI_TitleWindow* title = nullptr;
};

TEST_F(TitleWindowTest, TheTopTipShowsTheCountInGreenAndEndsTheSearchAtZero)
{
    // stops is the running total of StopCountDown events, not the number per case. The 0 case
    // raises it to 1; -1 is displayed as 0 but adds nothing, and neither does the final 2.
    struct Case {
        std::string content;
        int num;
        std::string shown;
        int stops;
    };
    const std::vector<Case> cases = {
        {"今日剩餘{}次", 3, "今日剩餘<color=#00FF00>3</color>次", 0},
        {"還差{}件寶物", 0, "還差<color=#00FF00>0</color>件寶物", 1},
        {"今日剩餘{}次", -1, "今日剩餘<color=#00FF00>0</color>次", 1},
        {"{}/{}", 2, "<color=#00FF00>2</color>/<color=#00FF00>2</color>", 1},
    };
    for (const auto& c : cases) {
        EventManager::EventTrigger(events::SetToptipText, c.content, c.num);
        EXPECT_TRUE(Shown(title->giftPanel));
        EXPECT_EQ(title->toptip_Text->text, c.shown) << c.num;
        EXPECT_EQ(stopCountDowns, c.stops) << c.num;
    }
    // These runs come from the last case, where both placeholders were filled: a green 2, the
    // slash, and another green 2.
    const auto runs = title->toptip_Text->Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].color, glm::vec4(0, 1, 0, 1)) << "the number is drawn in green";
}

TEST_F(TitleWindowTest, TitleAndErrorLineFollowTheirEventsAndOnlyTheirOwnWindowHidesThem)
{
    EXPECT_FALSE(Shown(title->error_Text));
    EventManager::EventTrigger(events::SetTitleText, std::string("尋寶活動"));
    EventManager::EventTrigger(events::SetErrorText, std::string("網路不好，請檢查網路狀態"));
    EXPECT_EQ(title->title_Text->text, "尋寶活動");
    EXPECT_TRUE(Shown(title->error_Text));
    EXPECT_EQ(title->error_Text->text, "網路不好，請檢查網路狀態");

    // The element name is right but the event is addressed to another window's type, so the line
    // has to stay visible.
    EventManager::EventTrigger(events::HideUIElement, events::WindowType(typeid(arhunt::UI_ARViewWindow)), std::string("ErrorText"));
    EXPECT_TRUE(Shown(title->error_Text));
    EventManager::EventTrigger(events::HideUIElement, title->Type(), std::string("ErrorText"));
    EXPECT_FALSE(Shown(title->error_Text));
    // An element name the window does not know is only reported in the log.
    EventManager::EventTrigger(events::ShowUIElement, title->Type(), std::string("Gift"));
    EXPECT_TRUE(Logged("!!!没有找到该UI元素!!!Gift"));
}

TEST_F(TitleWindowTest, ANewAdvertListReplacesTheRunningCarouselAtOnce)
{
    EventManager::EventTrigger(events::SetAdv, std::vector<AdvertList>{Advert("adv_a", "廣告甲", "https://a.example/")}, 5.0f);
    EXPECT_TRUE(Shown(title->advPanel));
    EXPECT_EQ(title->adv_Text->text, "廣告甲");
    // The handle is kept from before the second event, because title->advTask refers to the new
    // carousel afterwards.
    const rt::TaskHandle first = title->advTask;
    EventManager::EventTrigger(events::SetAdv, std::vector<AdvertList>{Advert("adv_b", "廣告乙", "https://b.example/")}, 5.0f);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_EQ(title->adv_Text->text, "廣告乙") << "the new list shows without waiting";
    EXPECT_EQ(ShownPicture(), "adv_b");
    // With a single advert the carousel comes round to the same one after each 5 s interval, and
    // the task must keep running rather than end.
    for (int interval = 0; interval < 3; ++interval) {
        RunFor(5.0f);
        EXPECT_EQ(title->adv_Text->text, "廣告乙");
        EXPECT_TRUE(title->advTask.IsRunning());
    }
}

TEST_F(TitleWindowTest, TheAdvertButtonOpensOnlyALink)
{
    std::vector<std::string> opened;
    const rt::Listener<std::string> record([&](std::string url) { opened.push_back(url); });
    const rt::Connection listening = EventManager::AddEventListener(events::AdvButtonClick, record);

    // No advert has been sent yet, so the panel is shown by hand to make the click possible.
    arhunt::UI::Show(title->advPanel);
    title->adv_Button->Click();
    EXPECT_TRUE(Logged("advUrlNULL+AdvButtonClick")) << "before any advert";

    EventManager::EventTrigger(events::SetAdv, std::vector<AdvertList>{Advert("adv_a", "廣告甲", std::nullopt)}, 5.0f);
    EXPECT_TRUE(Logged("advUrlNULL"));
    title->adv_Button->Click();
    EventManager::EventTrigger(events::SetAdv, std::vector<AdvertList>{Advert("adv_b", "廣告乙", "https://b.example/")}, 5.0f);
    title->adv_Button->Click();
    // Of the three clicks only the last has a link behind it, so exactly one address is recorded.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://b.example/"}));
}

TEST_F(TitleWindowTest, AnEmptyListOrAMissingPictureIsLoggedAndChangesNoPicture)
{
    EventManager::EventTrigger(events::SetAdv, std::vector<AdvertList>{}, 5.0f);
    EXPECT_TRUE(Logged("SetAdv: the advert list is empty"));
    // This tag was never registered through SetPanelPicture. The caption still changes, while the
    // picture stays as it was, here null.
    AdvertList unknown;
    unknown.tag = "nowhere";
    unknown.content = "無圖廣告";
    EventManager::EventTrigger(events::SetAdv, std::vector<AdvertList>{unknown}, 5.0f);
    EXPECT_TRUE(Logged("SetAdv: no panel picture for the advert nowhere"));
    EXPECT_EQ(title->adv_Text->text, "無圖廣告");
    EXPECT_EQ(title->advImage->sprite, nullptr);
}

}  // namespace
