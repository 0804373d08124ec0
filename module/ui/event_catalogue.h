// Every event the bus carries, with its argument types: the contract between the session
// controller and the windows. Events from the windows end in "Click" (and "StopCountDown");
// events to the windows begin with "Set", "Show" or "Hide".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>

#include "module/records/event_config.h"
#include "module/ui/event_manager.h"
#include "module/ui/windows/count_down.h"

namespace rt {
struct Sprite;
}

namespace arhunt::events {

using WindowType = std::type_index;
using Image = std::shared_ptr<rt::Sprite>;
using Texts = std::vector<std::string>;
using Callback = std::function<void()>;

// From the windows to the session controller.
inline constexpr EventName<> BackButtonClick{"BackButtonClick"};
inline constexpr EventName<> QRButtonClick{"QRButtonClick"};
inline constexpr EventName<std::string> AdvButtonClick{"AdvButtonClick"};
inline constexpr EventName<> QRBottomClick{"QRBottomClick"};
inline constexpr EventName<> LeftButtonClick{"LeftButtonClick"};
inline constexpr EventName<> RightButtonClick{"RightButtonClick"};
inline constexpr EventName<> StopCountDown{"StopCountDown"};

// To the windows.
inline constexpr EventName<WindowType, std::string> ShowUIElement{"ShowUIElement"};
inline constexpr EventName<WindowType, std::string> HideUIElement{"HideUIElement"};
inline constexpr EventName<std::string> SetTip{"SetTip"};
inline constexpr EventName<TipPanel, std::string, Texts> SetTipText{"SetTipText"};
inline constexpr EventName<std::string, std::string> SetMenuText{"SetMenuText"};
inline constexpr EventName<int, bool> SetCountDown{"SetCountDown"};
inline constexpr EventName<std::shared_ptr<CountDown>, Callback> SetEnterText{"SetEnterText"};
inline constexpr EventName<Image> SetFirstTipImage{"SetFirstTipImage"};
inline constexpr EventName<glm::vec4> SetTipColor{"SetTipColor"};
inline constexpr EventName<std::string, int> SetToptipText{"SetToptipText"};
inline constexpr EventName<std::string> SetErrorText{"SetErrorText"};
inline constexpr EventName<std::string> SetTitleText{"SetTitleText"};
inline constexpr EventName<std::vector<AdvertList>, float> SetAdv{"SetAdv"};
inline constexpr EventName<Image> SetImage{"SetImage"};
inline constexpr EventName<> UpdateLanguage{"UpdateLanguage"};
inline constexpr EventName<float> LoadingSceneProgress{"LoadingSceneProgress"};
inline constexpr EventName<> LoadSceneSucceed{"LoadSceneSucceed"};
// The timer's texts before and after the seconds left: from 11 seconds up, then the last ten.
inline constexpr EventName<Texts, Texts> SetCountDownTexts{"SetCountDownTexts"};
// A panel picture by its tag, for the adverts; none removes the tag's picture.
inline constexpr EventName<std::string, Image> SetPanelPicture{"SetPanelPicture"};

// Calls `visit(event)` for every event above, in that order.
template <class Visit>
void ForEachEvent(Visit&& visit)
{
    visit(BackButtonClick);
    visit(QRButtonClick);
    visit(AdvButtonClick);
    visit(QRBottomClick);
    visit(LeftButtonClick);
    visit(RightButtonClick);
    visit(StopCountDown);
    visit(ShowUIElement);
    visit(HideUIElement);
    visit(SetTip);
    visit(SetTipText);
    visit(SetMenuText);
    visit(SetCountDown);
    visit(SetEnterText);
    visit(SetFirstTipImage);
    visit(SetTipColor);
    visit(SetToptipText);
    visit(SetErrorText);
    visit(SetTitleText);
    visit(SetAdv);
    visit(SetImage);
    visit(UpdateLanguage);
    visit(LoadingSceneProgress);
    visit(LoadSceneSucceed);
    visit(SetCountDownTexts);
    visit(SetPanelPicture);
}

}  // namespace arhunt::events
