/*
 * Turns bus events into changes of the title bar, gift line, error line and adverts, and turns
 * button clicks back into bus events. The optional parts start hidden and appear once an event
 * brings their content. Adverts run as a chain of tasks: SetAdv starts one, each shows an advert
 * and starts its successor, and advTask refers to the latest. ShowAdvert takes pictures from
 * panelPictures, filled by SetPanelPicture, and leaves the link in advUrl for AdvButtonClick to
 * send.
 */
#include "module/ui/windows/ui_title_window.h"

#include "module/frame/logger.h"
#include "module/ui/event_manager.h"
#include "module/frame/ui_element.h"
#include "module/ui/windows/window_text.h"
#include "runtime/assets/sprite.h"
#include "runtime/core/component_registry.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UI_TitleWindow);
UI_ELEMENT_ATTRIBUTE(UI_TitleWindow, true, "UI/UI_TitleWindow", 2);

void UI_TitleWindow::Init()
{
    title_Text = GetUI<rt::Text>("TitlePanel/TitleText");
    toptip_Text = GetUI<rt::Text>("GiftPanel/ToptipText");
    adv_Text = GetUI<rt::Text>("AdvPanel/AdvButton/Text");
    error_Text = GetUI<rt::Text>("ErrorText");
    giftPanel = GetUI<rt::Image>("GiftPanel");
    advPanel = GetUI<rt::Image>("AdvPanel");
    advImage = GetUI<rt::Image>("AdvPanel/AdvButton/AdvImage");
    back_Button = GetUI<rt::Button>("TitlePanel/BackButton");
    qr_Button = GetUI<rt::Button>("TitlePanel/QRButton");
    adv_Button = GetUI<rt::Button>("AdvPanel/AdvButton");

    back_Button->onClick.Add(+[] { EventManager::EventTrigger(events::BackButtonClick); });
    qr_Button->onClick.Add(+[] { EventManager::EventTrigger(events::QRButtonClick); });
    adv_Button->onClick.Add(rt::Bind(this, &UI_TitleWindow::AdvButtonClick));
}

void UI_TitleWindow::OnShow()
{
    UIPanelBase::OnShow();
    // These three stay hidden until SetErrorText, SetToptipText or SetAdv shows its own, or
    // ShowUIElement names one.
    UI::Hide(error_Text);
    UI::Hide(giftPanel);
    UI::Hide(advPanel);
}

void UI_TitleWindow::RegisterEventListener()
{
    listeners.Add(EventManager::AddEventListener(events::ShowUIElement, rt::Bind(this, &UI_TitleWindow::ShowUIElement)));
    listeners.Add(EventManager::AddEventListener(events::HideUIElement, rt::Bind(this, &UI_TitleWindow::HideUIElement)));
    listeners.Add(EventManager::AddEventListener(events::SetToptipText, rt::Bind(this, &UI_TitleWindow::SetToptipText)));
    listeners.Add(EventManager::AddEventListener(events::SetErrorText, rt::Bind(this, &UI_TitleWindow::SetErrorText)));
    listeners.Add(EventManager::AddEventListener(events::SetAdv, rt::Bind(this, &UI_TitleWindow::SetAdv)));
    listeners.Add(EventManager::AddEventListener(events::SetTitleText, rt::Bind(this, &UI_TitleWindow::SetTitleText)));
    listeners.Add(EventManager::AddEventListener(events::SetPanelPicture, rt::Bind(this, &UI_TitleWindow::SetPanelPicture)));
}

void UI_TitleWindow::AdvButtonClick()
{
    // Covers both cases without a link: no advert shown yet (none) and an advert that has none
    // (empty). The click is then only logged, so listeners do not receive an empty link.
    if (advUrl && !advUrl->empty()) {
        EventManager::EventTrigger(events::AdvButtonClick, *advUrl);
        return;
    }
    Logger::Log("advUrlNULL+AdvButtonClick");
}

rt::Component* UI_TitleWindow::ElementNamed(const std::string& uiElementName) const
{
    // Names are matched exactly, and only these three elements can be reached from the bus.
    // Another name is logged and yields null.
    if (uiElementName == "ErrorText") return error_Text.Get();
    if (uiElementName == "GiftPanel") return giftPanel.Get();
    if (uiElementName == "AdvPanel") return advPanel.Get();
    Logger::Log("!!!没有找到该UI元素!!!" + uiElementName);
    return nullptr;
}

void UI_TitleWindow::ShowUIElement(events::WindowType type, std::string uiElementName)
{
    // The event names the window it is meant for. Checking that before the lookup keeps names
    // meant for other windows out of the log.
    if (type == Type()) UI::Show(ElementNamed(uiElementName));
}

void UI_TitleWindow::HideUIElement(events::WindowType type, std::string uiElementName)
{
    if (type == Type()) UI::Hide(ElementNamed(uiElementName));
}

void UI_TitleWindow::SetToptipText(std::string content, int num)
{
    UI::Show(giftPanel);
    // A count of -1 is displayed as 0 but does not stop the countdown; only a true 0 raises
    // StopCountDown. With "Left: {}" and 3 the line becomes "Left: <color=#00FF00>3</color>".
    const int shown = num == -1 ? 0 : num;
    toptip_Text->text = window_text::ReplaceAll(content, "{}", "<color=#00FF00>" + std::to_string(shown) + "</color>");
    if (num == 0) EventManager::EventTrigger(events::StopCountDown);
}

void UI_TitleWindow::SetErrorText(std::string content)
{
    UI::Show(error_Text);
    error_Text->text = std::move(content);
}

void UI_TitleWindow::SetTitleText(std::string content)
{
    UI::Show(title_Text);
    title_Text->text = std::move(content);
}

void UI_TitleWindow::SetPanelPicture(std::string tag, events::Image picture)
{
    // A null picture withdraws the tag. The advert on display keeps its sprite either way, since
    // the map is read only when the next one is shown.
    if (picture)
        panelPictures[std::move(tag)] = std::move(picture);
    else
        panelPictures.erase(tag);
}

void UI_TitleWindow::SetAdv(std::vector<AdvertList> advertLists, float duration)
{
    // Without this stop, the old chain would go on beside the new one and both would write to the
    // same panel.
    if (advTask) StopTask(advTask);
    UI::Show(advPanel);
    advTask = StartTask(AdvCarousel(std::move(advertLists), duration));
}

void UI_TitleWindow::ShowAdvert(const AdvertList& advert)
{
    adv_Text->text = advert.content.value_or("");
    const std::string tag = advert.tag.value_or("");
    // When no picture is stored under the tag, the sprite of the advert before stays on display.
    if (const auto picture = panelPictures.find(tag); picture != panelPictures.end())
        advImage->sprite = picture->second;
    else
        Logger::Log("SetAdv: no panel picture for the advert " + tag);
    if (advert.advUrl && !advert.advUrl->empty()) {
        advUrl = advert.advUrl;
    } else {
        // Emptied so that a click on this advert cannot open the link of the one before.
        advUrl = std::string();
        Logger::Log("advUrlNULL");
    }
}

// The list is taken by value, so the coroutine owns it across the wait, whatever becomes of the
// event's data.
rt::Task<> UI_TitleWindow::AdvCarousel(std::vector<AdvertList> advertLists, float duration)
{
    if (advertLists.empty()) {
        Logger::Log("SetAdv: the advert list is empty");
        co_return;
    }
    // Both bounds are inclusive: three adverts give 0 to 2. An empty list would make size() - 1
    // wrap round to a huge number, hence the return above. The same advert can come up twice in a
    // row.
    std::uniform_int_distribution<std::size_t> pick(0, advertLists.size() - 1);
    ShowAdvert(advertLists[pick(random)]);
    co_await rt::WaitForSeconds{duration};
    // The successor takes over the list and replaces this task in advTask, so that SetAdv stops
    // the one now waiting.
    advTask = StartTask(AdvCarousel(std::move(advertLists), duration));
}

}  // namespace arhunt
