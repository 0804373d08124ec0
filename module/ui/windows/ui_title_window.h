// The title window: the top bar with the event's title, back and QR buttons, the gift line of
// plays or treasures left, the error line and the advert carousel. It changes only in answer to
// bus events; its buttons raise bus events.
#pragma once

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "module/records/event_config.h"
#include "module/ui/event_catalogue.h"
#include "module/ui/ui_panel_base.h"
#include "runtime/core/task.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace arhunt {

class UI_TitleWindow : public UIPanelBase {
public:
    // The window's bag in the localization table.
    static constexpr const char* LocalSetPackName = "UI_TitleWindow";

    rt::Ref<rt::Text> title_Text;
    rt::Ref<rt::Text> toptip_Text;
    rt::Ref<rt::Text> adv_Text;
    rt::Ref<rt::Text> error_Text;
    rt::Ref<rt::Image> giftPanel;
    rt::Ref<rt::Image> advPanel;
    rt::Ref<rt::Image> advImage;
    rt::Ref<rt::Button> back_Button;
    rt::Ref<rt::Button> qr_Button;
    rt::Ref<rt::Button> adv_Button;

    rt::TaskHandle advTask;
    // None until the first advert is shown; empty for an advert without link.
    std::optional<std::string> advUrl;

    void Init() override;
    void OnShow() override;
    void RegisterEventListener() override;

    void ShowUIElement(events::WindowType type, std::string uiElementName);
    void HideUIElement(events::WindowType type, std::string uiElementName);
    void SetToptipText(std::string content, int num);
    void SetErrorText(std::string content);
    void SetAdv(std::vector<AdvertList> advertLists, float duration);
    void SetTitleText(std::string content);
    void SetPanelPicture(std::string tag, events::Image picture);

private:
    void AdvButtonClick();
    rt::Component* ElementNamed(const std::string& uiElementName) const;
    // Shows one advert picked at random, waits `duration`, then hands over to a new carousel task.
    rt::Task<> AdvCarousel(std::vector<AdvertList> advertLists, float duration);
    void ShowAdvert(const AdvertList& advert);

    std::mt19937 random{std::random_device{}()};
    // The panel pictures by tag, as the session controller hands them over (SetPanelPicture).
    std::map<std::string, events::Image> panelPictures;
};

}  // namespace arhunt
