// The AR view: the screen over the camera picture during the hunt (scan frame, first tip
// picture, tip panel, menu, tab panel with QR buttons, search timer and the big animated
// countdown text). It changes only in answer to bus events; its buttons raise bus events.
#pragma once

#include <memory>
#include <string>
#include <typeindex>

#include <glm/glm.hpp>

#include "module/session/records/event_config.h"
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
    rt::Image* scanPanel = nullptr;
    rt::Image* menuPanel = nullptr;
    rt::Image* tipPanel = nullptr;
    rt::Image* enterPanel = nullptr;
    rt::Image* tabPanel = nullptr;
    rt::Image* scan_Image = nullptr;
    rt::Image* firstTip_Image = nullptr;
    rt::Image* imageup_Image = nullptr;
    rt::Text* timer_Text = nullptr;
    rt::Text* tip_Text = nullptr;
    rt::Text* enter_Text = nullptr;
    rt::Text* left_Button_Text = nullptr;
    rt::Text* right_Button_Text = nullptr;
    rt::Button* left_Button = nullptr;
    rt::Button* right_Button = nullptr;
    rt::Button* qr_Icon_Button = nullptr;
    rt::Button* qr_Bottom_Button = nullptr;

    // The timer's colours of the last ten seconds.
    glm::vec4 s1{227 / 255.0f, 161 / 255.0f, 90 / 255.0f, 1.0f};
    glm::vec4 s2{253 / 255.0f, 217 / 255.0f, 163 / 255.0f, 1.0f};

    void Init() override;
    void OnShow() override;
    void RegisterEventListener() override;
    void CancelEventListener() override;

    void ShowUIElement(events::WindowType type, std::string uiElementName);
    void HideUIElement(events::WindowType type, std::string uiElementName);
    void SetTip(std::string content);
    void SetTipText(TipPanel panel, std::string tag, events::Texts replace);
    void SetMenuText(std::string left, std::string right);
    void SetTipColor(glm::vec4 color);
    void SetFirstTipImage(events::Image sprite);
    void SetCountDown(int sec, bool isPause);
    void SetEnterText(std::shared_ptr<CountDown> countDown, events::Callback action);

    rt::Rect GetScanImage() const;

private:
    // The element a name of ShowUIElement/HideUIElement stands for; logs an unknown name.
    rt::Component* ElementNamed(const std::string& uiElementName) const;
    void SetPanelAlpha(float alpha);
};

}  // namespace arhunt
