// The event's configuration, read from the file "EventConfig_<event id>.json": menu links,
// the AR view's texts, the tips, the adverts, the result variants and the dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "module/records/record_fields.h"
#include "module/records/response_data.h"

namespace arhunt {

// Texts of the AR view and the name and address of its first tip picture.
struct ArViewWindow {
    std::optional<std::string> tag;
    std::optional<std::string> firstTipImageUrl;
    // Split at "{}" around the seconds left; tipDescriptionLast serves the last 10 seconds.
    std::optional<std::string> tipDescription;
    std::optional<std::string> tipDescriptionLast;
    std::optional<std::string> topTitle;
    std::optional<std::string> leftButtonText;
    std::optional<std::string> rightButtonText;
    std::optional<std::string> timeUpText;
};
ARHUNT_RECORD_FIELDS(ArViewWindow, tag, firstTipImageUrl, tipDescription, tipDescriptionLast,
                     topTitle, leftButtonText, rightButtonText, timeUpText)
ARHUNT_RECORD_TEXT_FORM(ArViewWindow)

// The words the direction pointer shows for where a target lies.
struct RelativePosition {
    std::optional<std::string> left;
    std::optional<std::string> right;
    std::optional<std::string> leftFront;
    std::optional<std::string> rightFront;
    std::optional<std::string> leftBack;
    std::optional<std::string> rightBack;
};
ARHUNT_RECORD_FIELDS(RelativePosition, left, right, leftFront, rightFront, leftBack, rightBack)
ARHUNT_RECORD_TEXT_FORM(RelativePosition)

// A tip of the AR view.
struct TipPanel {
    std::optional<std::string> tag;
    // "{}" marks where values are inserted.
    std::optional<std::string> content;
    bool enableBg = false;
    // "r,g,b,a", each 0 to 255.
    std::optional<std::string> color;
};
ARHUNT_RECORD_FIELDS(TipPanel, tag, content, enableBg, color)
ARHUNT_RECORD_TEXT_FORM(TipPanel)

struct ScanTip : TipPanel {};
struct JoiningTip : TipPanel {};
struct GuideTip : TipPanel {};
struct GuideDirectionTip : TipPanel {};
struct FindObjectTip : TipPanel {};
struct ClickObjectTip : TipPanel {};

// A line of the title window; "{}" in content is where the number goes.
struct TopTipPanel {
    std::optional<std::string> tag;
    std::optional<std::string> content;
};
ARHUNT_RECORD_FIELDS(TopTipPanel, tag, content)
ARHUNT_RECORD_TEXT_FORM(TopTipPanel)

struct LeaveTimesTip : TopTipPanel {};
struct LeaveTreasureTip : TopTipPanel {};

// One advert of the title window's carousel; tag names its picture.
struct AdvertList {
    std::optional<std::string> tag;
    std::optional<std::string> content;
    std::optional<std::string> imageUrl;
    std::optional<std::string> advUrl;
};
ARHUNT_RECORD_FIELDS(AdvertList, tag, content, imageUrl, advUrl)
ARHUNT_RECORD_TEXT_FORM(AdvertList)

// One variant of the result window; tag names its picture.
struct TimeOverTip {
    std::optional<std::string> tag;
    std::optional<std::string> titleText;
    std::optional<std::string> imageUrl;
    std::optional<std::string> contentTop;
    std::optional<std::string> contentBottom;
    std::optional<std::string> confirmText;
};
ARHUNT_RECORD_FIELDS(TimeOverTip, tag, titleText, imageUrl, contentTop, contentBottom, confirmText)
ARHUNT_RECORD_TEXT_FORM(TimeOverTip)

// A dialog; tag names its picture.
struct PopupPanel {
    std::optional<std::string> tag;
    std::optional<std::string> content;
    std::optional<std::string> imageUrl;
    std::optional<std::string> titleText;
    std::optional<std::string> confirmText;
    std::optional<std::string> cancelText;
};
ARHUNT_RECORD_FIELDS(PopupPanel, tag, content, imageUrl, titleText, confirmText, cancelText)
ARHUNT_RECORD_TEXT_FORM(PopupPanel)

struct ExitTip : PopupPanel {};
struct NoChanceTip : PopupPanel {};

struct EventConfig {
    std::int32_t id = 0;
    std::optional<std::string> leftButtonUrl;
    std::optional<std::string> rightButtonUrl;
    // Cache folder of the panel pictures.
    std::int32_t redpackEventId = 0;
    std::int32_t countFrequency = 0;
    // Finds that end a play early.
    std::int32_t countTreasure = 0;
    std::int32_t countAward = 0;
    std::int32_t countDown = 0;
    std::int32_t tipTime = 0;
    std::optional<std::vector<std::optional<std::string>>> nonAwardPatternList;
    std::optional<std::string> awardPattern;
    std::optional<ArViewWindow> arViewWindow;
    std::optional<RelativePosition> relativePosition;
    std::optional<ScanTip> scanTip;
    std::optional<LeaveTimesTip> leaveTimesTip;
    std::optional<LeaveTreasureTip> leaveTreasureTip;
    std::optional<JoiningTip> joiningTip;
    // The first entry starts every search.
    std::optional<std::vector<GuideTip>> guideTip;
    std::optional<GuideDirectionTip> guideDirectionTip;
    std::optional<FindObjectTip> findObjectTip;
    std::optional<ClickObjectTip> clickObjectTip;
    std::optional<std::vector<AdvertList>> advertList;
    std::optional<std::vector<TimeOverTip>> timeOverTip;
    std::optional<ExitTip> exitTip;
    std::optional<NoChanceTip> noChanceTip;
};
ARHUNT_RECORD_FIELDS(EventConfig, id, leftButtonUrl, rightButtonUrl, redpackEventId, countFrequency,
                     countTreasure, countAward, countDown, tipTime, nonAwardPatternList, awardPattern,
                     arViewWindow, relativePosition, scanTip, leaveTimesTip, leaveTreasureTip,
                     joiningTip, guideTip, guideDirectionTip, findObjectTip, clickObjectTip,
                     advertList, timeOverTip, exitTip, noChanceTip)
ARHUNT_RECORD_TEXT_FORM(EventConfig)

// The configuration file: the answer envelope around the configuration.
struct ARConfigData : ResponseData {
    std::optional<EventConfig> result;
};
ARHUNT_RECORD_FIELDS(ARConfigData, code, message, result)

}  // namespace arhunt
