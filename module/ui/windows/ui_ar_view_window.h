// The AR view: the screen over the camera picture during the hunt (scan frame, first tip
// picture, tip panel, menu, tab panel with QR buttons, search timer and the big animated
// countdown text). It changes only in answer to bus events; its buttons raise bus events.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include <glm/glm.hpp>

#include "module/records/event_config.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/ui_panel_base.h"
#include "module/ui/windows/count_down.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/rect.h"
#include "runtime/ui/text.h"

namespace arhunt {

class UI_ARViewWindow : public UIPanelBase {
public:
    // The window's bag in the localization table.
    static constexpr const char* LocalSetPackName = "UI_ARViewWindow";

    rt::Ref<rt::Image> scanPanel;
    rt::Ref<rt::Image> menuPanel;
    rt::Ref<rt::Image> tipPanel;
    rt::Ref<rt::Image> enterPanel;
    rt::Ref<rt::Image> tabPanel;
    rt::Ref<rt::Image> scan_Image;
    rt::Ref<rt::Image> firstTip_Image;
    rt::Ref<rt::Image> imageup_Image;
    rt::Ref<rt::Text> timer_Text;
    rt::Ref<rt::Text> tip_Text;
    rt::Ref<rt::Text> enter_Text;
    rt::Ref<rt::Text> left_Button_Text;
    rt::Ref<rt::Text> right_Button_Text;
    rt::Ref<rt::Button> left_Button;
    rt::Ref<rt::Button> right_Button;
    rt::Ref<rt::Button> qr_Icon_Button;
    rt::Ref<rt::Button> qr_Bottom_Button;

    // The timer's colours of the last ten seconds.
    glm::vec4 s1{227 / 255.0f, 161 / 255.0f, 90 / 255.0f, 1.0f};
    glm::vec4 s2{253 / 255.0f, 217 / 255.0f, 163 / 255.0f, 1.0f};
    // The timer's texts around the seconds left (SetCountDownTexts); lastCountDown from 10 down.
    events::Texts normalCountDown;
    events::Texts lastCountDown;

    void Init() override;
    void OnShow() override;
    void RegisterEventListener() override;

    void ShowUIElement(events::WindowType type, std::string uiElementName);
    void HideUIElement(events::WindowType type, std::string uiElementName);
    void SetTip(std::string content);
    void SetTipText(TipPanel panel, std::string tag, events::Texts replace);
    void SetMenuText(std::string left, std::string right);
    void SetTipColor(glm::vec4 color);
    void SetFirstTipImage(events::Image sprite);
    void SetCountDownTexts(events::Texts normal, events::Texts last);
    void SetCountDown(int sec, bool isPause);
    void SetEnterText(std::shared_ptr<CountDown> countDown, events::Callback action);

    // The scan frame in screen pixels; the session controller reads it for the recognition window.
    rt::Rect GetScanImage() const;

private:
    // The element a name of ShowUIElement/HideUIElement stands for; logs an unknown name.
    rt::Component* ElementNamed(const std::string& uiElementName) const;
    void SetPanelAlpha(float alpha);
};

}  // namespace arhunt
