/*
 * Turns bus events into changes of the AR screen and button clicks into bus events. Init looks the
 * elements up once; each OnShow subscribes the handlers through RegisterEventListener and hides
 * the elements that wait for an event. The search timer keeps no time of its own: SetCountDown
 * draws one value per call, using the texts stored by SetCountDownTexts. SetEnterText, by
 * contrast, drives itself through chained tweens until its record has run down.
 */
#include "module/ui/windows/ui_ar_view_window.h"

#include "module/frame/logger.h"
#include "module/services/audio_manager.h"
#include "module/ui/event_manager.h"
#include "module/frame/ui_element.h"
#include "module/ui/windows/window_text.h"
#include "runtime/core/component_registry.h"
#include "runtime/ui/rect_transform.h"
#include "runtime/ui/tween.h"

namespace arhunt {

RT_REGISTER_COMPONENT(UI_ARViewWindow);
UI_ELEMENT_ATTRIBUTE(UI_ARViewWindow, true, "UI/UI_ARViewWindow", 0);

namespace {
const glm::vec4 kTipGrey{66 / 255.0f, 66 / 255.0f, 66 / 255.0f, 1.0f};
}

void UI_ARViewWindow::Init()
{
    scanPanel = GetUI<rt::Image>("ScanPanel");
    menuPanel = GetUI<rt::Image>("MenuPanel");
    tipPanel = GetUI<rt::Image>("TipPanel");
    enterPanel = GetUI<rt::Image>("EnterPanel");
    tabPanel = GetUI<rt::Image>("TabPanel");
    scan_Image = GetUI<rt::Image>("ScanPanel/Image");
    firstTip_Image = GetUI<rt::Image>("ScanPanel/FirstTipImage");
    imageup_Image = GetUI<rt::Image>("ScanPanel/ImageUp");
    timer_Text = GetUI<rt::Text>("TimerText");
    tip_Text = GetUI<rt::Text>("TipPanel/TipText");
    enter_Text = GetUI<rt::Text>("EnterPanel/Text");
    left_Button_Text = GetUI<rt::Text>("MenuPanel/LeftButton/Text");
    right_Button_Text = GetUI<rt::Text>("MenuPanel/RightButton/Text");
    left_Button = GetUI<rt::Button>("MenuPanel/LeftButton");
    right_Button = GetUI<rt::Button>("MenuPanel/RightButton");
    qr_Icon_Button = GetUI<rt::Button>("TabPanel/QRIconButton");
    qr_Bottom_Button = GetUI<rt::Button>("TabPanel/QRBottomButton");

    // The click handlers capture nothing and only raise events, so what a click does is up to the
    // listeners. Both QR buttons raise the same event, so a listener cannot tell which one was
    // pressed.
    left_Button->onClick.Add(+[] { EventManager::EventTrigger(events::LeftButtonClick); });
    right_Button->onClick.Add(+[] { EventManager::EventTrigger(events::RightButtonClick); });
    qr_Icon_Button->onClick.Add(+[] { EventManager::EventTrigger(events::QRBottomClick); });
    qr_Bottom_Button->onClick.Add(+[] { EventManager::EventTrigger(events::QRBottomClick); });
}

void UI_ARViewWindow::OnShow()
{
    // The base call reaches the RegisterEventListener override below through virtual dispatch.
    UIPanelBase::OnShow();
    UI::Hide(timer_Text);
    UI::Hide(tipPanel);
    UI::Hide(enterPanel);
    UI::Hide(imageup_Image);
    UI::Hide(tabPanel);
    UI::Hide(menuPanel);
    UI::Hide(firstTip_Image);
}

void UI_ARViewWindow::RegisterEventListener()
{
    // The base version is not called, so this window gets no OnUpdateLanguage. Each connection
    // must go into `listeners`, because the inherited OnClose ends only those.
    listeners.Add(EventManager::AddEventListener(events::ShowUIElement, rt::Bind(this, &UI_ARViewWindow::ShowUIElement)));
    listeners.Add(EventManager::AddEventListener(events::HideUIElement, rt::Bind(this, &UI_ARViewWindow::HideUIElement)));
    listeners.Add(EventManager::AddEventListener(events::SetTipText, rt::Bind(this, &UI_ARViewWindow::SetTipText)));
    listeners.Add(EventManager::AddEventListener(events::SetMenuText, rt::Bind(this, &UI_ARViewWindow::SetMenuText)));
    listeners.Add(EventManager::AddEventListener(events::SetTip, rt::Bind(this, &UI_ARViewWindow::SetTip)));
    listeners.Add(EventManager::AddEventListener(events::SetTipColor, rt::Bind(this, &UI_ARViewWindow::SetTipColor)));
    listeners.Add(EventManager::AddEventListener(events::SetEnterText, rt::Bind(this, &UI_ARViewWindow::SetEnterText)));
    listeners.Add(EventManager::AddEventListener(events::SetCountDown, rt::Bind(this, &UI_ARViewWindow::SetCountDown)));
    listeners.Add(EventManager::AddEventListener(events::SetFirstTipImage, rt::Bind(this, &UI_ARViewWindow::SetFirstTipImage)));
    listeners.Add(EventManager::AddEventListener(events::SetCountDownTexts, rt::Bind(this, &UI_ARViewWindow::SetCountDownTexts)));
}

rt::Component* UI_ARViewWindow::ElementNamed(const std::string& uiElementName) const
{
    // These names are a contract with whoever raises ShowUIElement and HideUIElement. Elements not
    // listed, such as imageup_Image, cannot be switched by name.
    if (uiElementName == "ScanPanel") return scanPanel.Get();
    if (uiElementName == "MenuPanel") return menuPanel.Get();
    if (uiElementName == "TipPanel") return tipPanel.Get();
    if (uiElementName == "EnterPanel") return enterPanel.Get();
    if (uiElementName == "TabPanel") return tabPanel.Get();
    if (uiElementName == "FirstTipImage") return firstTip_Image.Get();
    if (uiElementName == "TimerText") return timer_Text.Get();
    Logger::Log("!!!没有找到该UI元素!!!" + uiElementName);
    return nullptr;
}

void UI_ARViewWindow::ShowUIElement(events::WindowType type, std::string uiElementName)
{
    // The event carries the type of the window it is meant for; the others ignore it.
    if (type != Type()) return;
    rt::Component* element = ElementNamed(uiElementName);
    // Without this return, a null element would compare equal to an unresolved timer_Text below,
    // and the colour would be written through a null reference.
    if (!element) return;
    UI::Show(element);
    // The last ten seconds leave the timer in s1 or s2, and SetCountDown sets no colour above 10,
    // so a new run gets its white here.
    if (element == timer_Text.Get()) timer_Text->color = glm::vec4(1.0f);
}

void UI_ARViewWindow::HideUIElement(events::WindowType type, std::string uiElementName)
{
    if (type != Type()) return;
    // An unknown name yields null, which UI::Hide ignores, so it is only logged.
    UI::Hide(ElementNamed(uiElementName));
}

void UI_ARViewWindow::SetPanelAlpha(float alpha) { tipPanel->color.a = alpha; }

void UI_ARViewWindow::SetTip(std::string content)
{
    UI::Show(tipPanel);
    // A semicolon in the content stands for a line break: "a;b" shows as two lines.
    tip_Text->text = window_text::ReplaceAll(content, ";", "\n");
    tip_Text->color = kTipGrey;
    SetPanelAlpha(1.0f);
}

void UI_ARViewWindow::SetTipText(TipPanel panel, std::string, events::Texts replace)
{
    UI::Show(tipPanel);
    tip_Text->text = window_text::FillPlaceholders(panel.content.value_or(""), replace);
    const std::string colorText = panel.color.value_or("");
    // A colour that cannot be parsed is logged and the text keeps the colour it had, for example
    // the grey from SetTip.
    if (auto color = window_text::ParseColor255(colorText))
        tip_Text->color = *color;
    else
        Logger::Log("SetTipText: the tip colour is not r,g,b,a: " + colorText);
    // The background is made transparent rather than hidden, because the tip text is a child of
    // the panel and would vanish with it.
    SetPanelAlpha(panel.enableBg ? 1.0f : 0.0f);
}

void UI_ARViewWindow::SetMenuText(std::string left, std::string right)
{
    left_Button_Text->text = std::move(left);
    right_Button_Text->text = std::move(right);
}

void UI_ARViewWindow::SetTipColor(glm::vec4 color) { tip_Text->color = color; }

void UI_ARViewWindow::SetFirstTipImage(events::Image sprite) { firstTip_Image->sprite = std::move(sprite); }

void UI_ARViewWindow::SetCountDownTexts(events::Texts normal, events::Texts last)
{
    // The stored texts take effect at the next SetCountDown; a timer already on screen is not
    // redrawn.
    normalCountDown = std::move(normal);
    lastCountDown = std::move(last);
}

void UI_ARViewWindow::SetCountDown(int sec, bool isPause)
{
    if (isPause) return;
    // The switch lies between 11 and 10: 11 still uses the normal texts, 10 the last ones. With
    // the parts "Left " and " s", 12 reads "Left 12 s".
    const auto& format = sec > 10 ? normalCountDown : lastCountDown;
    timer_Text->text = window_text::PartOrEmpty(format, 0) + std::to_string(sec) + window_text::PartOrEmpty(format, 1);
    if (sec > 10) return;
    // Zero is drawn first and then reported. The return leaves colour and picture as the previous
    // call set them.
    if (sec <= 0) {
        EventManager::EventTrigger(events::StopCountDown);
        return;
    }
    // Tied to the exact value, so the music starts once per run and not on each of the last ten
    // calls.
    if (sec == 10)
        if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayBGAudio(AudioManager::MUSIC_TIMESUP, true, -1);
    // Even and odd seconds alternate to make a blink: 10 shows the picture with s1, 9 hides it
    // with s2, 8 shows it again.
    if (sec % 2 != 0) {
        UI::Hide(imageup_Image);
        timer_Text->color = s2;
    } else {
        UI::Show(imageup_Image);
        timer_Text->color = s1;
    }
}

// Each number takes two tweens of half the duration, up to overScaleSize and back to
// startScaleSize; then sec drops by one and the method calls itself. With sec 3, duration 1 and a
// content text, it shows 3, 2, 1 and the content for one second each, then runs the action after
// about four seconds. The lambdas share ownership of the record, so it outlives the caller's own
// pointer.
void UI_ARViewWindow::SetEnterText(std::shared_ptr<CountDown> countDown, events::Callback action)
{
    auto& tweens = rt::TweenEngine::Current();
    rt::Transform& scaled = enter_Text->transform();
    const float half = countDown->duration() * 0.5f;
    if (countDown->sec > 0) {
        enter_Text->text = std::to_string(countDown->sec);
        tweens.Scale(scaled, countDown->overScaleSize, half)->OnComplete([this, countDown, action, half, &scaled] {
            rt::TweenEngine::Current().Scale(scaled, countDown->startScaleSize, half)->OnComplete([this, countDown, action] {
                --countDown->sec;
                SetEnterText(countDown, action);
            });
        });
        return;
    }
    // Without a closing text there is nothing left to animate, so the action runs at once.
    if (countDown->content.empty()) {
        if (action) action();
        return;
    }
    enter_Text->text = countDown->content;
    // The closing text runs at half the scales of the numbers: with start 1 and over 2 it goes
    // 0.5, 1, 0.5. The scale is set directly because the last number ended at the full start
    // scale.
    scaled.localScale = glm::vec3(countDown->startScaleSize * 0.5f);
    tweens.Scale(scaled, countDown->overScaleSize * 0.5f, half)->OnComplete([countDown, action, half, &scaled] {
        rt::TweenEngine::Current().Scale(scaled, countDown->startScaleSize * 0.5f, half)->OnComplete([action] {
            if (action) action();
        });
    });
}

rt::Rect UI_ARViewWindow::GetScanImage() const { return rt::RectTransform::ScreenRectOf(scan_Image->sceneObject()); }

}  // namespace arhunt
