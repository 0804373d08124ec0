// Answers of the event servers as they come over the wire, with every key of every record,
// for the record tests.
#pragma once

#include <string>
#include <string_view>

namespace arhunt::samples {

// The "result" of the configuration file.
inline constexpr std::string_view kEventConfig = R"json({
  "id": 1024,
  "leftButtonUrl": "https://event.example.com/1024/rules",
  "rightButtonUrl": "https://event.example.com/1024/prizes",
  "redpackEventId": 88012,
  "countFrequency": 3,
  "countTreasure": 5,
  "countAward": 2,
  "countDown": 60,
  "tipTime": 3,
  "nonAwardPatternList": ["NP-1024-01", "NP-1024-02"],
  "awardPattern": "AW-1024-XMAS",
  "arViewWindow": {
    "tag": "first_tip",
    "firstTipImageUrl": "https://cdn.example.com/ar/1024/first_tip.png",
    "tipDescription": "倒數 {} 秒，快找出寶藏！",
    "tipDescriptionLast": "只剩 {} 秒了，加油！",
    "topTitle": "聖誕尋寶大冒險",
    "leftButtonText": "活動規則",
    "rightButtonText": "獎品一覽",
    "timeUpText": "時間到！"
  },
  "relativePosition": {
    "left": "左邊", "right": "右邊",
    "leftFront": "左前方", "rightFront": "右前方",
    "leftBack": "左後方", "rightBack": "右後方"
  },
  "scanTip": {"tag": "tip_pre", "content": "請將鏡頭對準活動海報", "enableBg": true, "color": "255,255,255,255"},
  "leaveTimesTip": {"tag": "times", "content": "今日剩餘 {} 次機會"},
  "leaveTreasureTip": {"tag": "treasure", "content": "還有 {} 個寶藏等你發現"},
  "joiningTip": {"tag": "joining", "content": "準備進入尋寶……", "enableBg": false, "color": "255,215,0,255"},
  "guideTip": [
    {"tag": "guide_1", "content": "轉動手機，四處看看", "enableBg": true, "color": "255,255,255,200"},
    {"tag": "guide_2", "content": "寶藏就在你身邊", "enableBg": false, "color": "0,0,0,255"}
  ],
  "guideDirectionTip": {"tag": "direction", "content": "寶藏在你的{}", "enableBg": true, "color": "255,255,255,255"},
  "findObjectTip": {"tag": "find", "content": "發現寶藏！", "enableBg": true, "color": "255,240,0,255"},
  "clickObjectTip": {"tag": "click", "content": "點擊寶藏收下它", "enableBg": false, "color": "255,255,255,255"},
  "advertList": [
    {"tag": "adv_member", "content": "會員獨享好禮", "imageUrl": "https://cdn.example.com/ar/1024/adv_member.png",
     "advUrl": "https://shop.example.com/member"},
    {"tag": "adv_coupon", "content": "滿千送百，限時搶購", "imageUrl": "https://cdn.example.com/ar/1024/adv_coupon.png",
     "advUrl": "https://shop.example.com/coupon?from=ar"}
  ],
  "timeOverTip": [
    {"tag": "over_win", "titleText": "恭喜你！", "imageUrl": "https://cdn.example.com/ar/1024/over_win.png",
     "contentTop": "你找到了全部寶藏", "contentBottom": "快去領取你的獎品吧", "confirmText": "領取獎品"},
    {"tag": "over_lose", "titleText": "可惜，時間到了", "imageUrl": "https://cdn.example.com/ar/1024/over_lose.png",
     "contentTop": "差一點點", "contentBottom": "再試一次，寶藏還在等你", "confirmText": "再玩一次"}
  ],
  "exitTip": {"tag": "exit", "content": "確定要離開尋寶活動嗎？", "imageUrl": "https://cdn.example.com/ar/1024/exit.png",
              "titleText": "離開活動", "confirmText": "離開", "cancelText": "繼續玩"},
  "noChanceTip": {"tag": "no_chance", "content": "今天的機會已經用完了，明天再來吧！",
                  "imageUrl": "https://cdn.example.com/ar/1024/no_chance.png", "titleText": "機會用完了",
                  "confirmText": "我知道了", "cancelText": "取消"}
})json";

// The "result" of the play log, without its "eventConfig" (see InfoDataSample).
inline constexpr std::string_view kInfoDataWithoutConfig = R"json({
  "eventID": 1024,
  "url": "https://event.example.com/1024",
  "eventLink": "https://event.example.com/1024/share",
  "attendedTimes": 1,
  "advertisingLink": "https://shop.example.com/xmas",
  "advertisingImgLink": "https://cdn.example.com/ar/1024/banner.jpg",
  "triggerUrlVos": [
    {"imageName": "poster_tree", "triggerUrl": "https://cdn.example.com/ar/1024/trigger/poster_tree.jpg"},
    {"imageName": "poster_bell", "triggerUrl": "https://cdn.example.com/ar/1024/trigger/poster_bell.jpg"}
  ],
  "countTimes": 3,
  "countDown": 60,
  "countTreasure": 5,
  "tipTime": 3
})json";

// The "result" of the trigger-image query.
inline constexpr std::string_view kTrigglerImage = R"json({
  "arEventTriggerImageList": [
    {"arEventId": 1024, "imageName": "poster_tree", "triggerUrl": "https://cdn.example.com/ar/1024/trigger/poster_tree.jpg"},
    {"arEventId": 1024, "imageName": "poster_bell", "triggerUrl": "https://cdn.example.com/ar/1024/trigger/poster_bell.jpg"},
    {"arEventId": 1024, "imageName": "poster_star", "triggerUrl": "https://cdn.example.com/ar/1024/trigger/poster_star.jpg"}
  ]
})json";

// The "result" of the arrangement query.
inline constexpr std::string_view kModelPositions = R"json([
  {
    "locationNum": 213,
    "patternEntity": {
      "id": 501, "name": "gift_box", "androidUploadUrl": "https://cdn.example.com/ar/models/android/gift_box.bundle",
      "iosUploadUrl": "https://cdn.example.com/ar/models/ios/gift_box.bundle", "showAniName": "show",
      "clickAniName": "click_hide", "clickMusic": "gift_open", "preUrl": "https://cdn.example.com/ar/models/gift_box_pre.png",
      "thumbUrl": "https://cdn.example.com/ar/models/gift_box_thumb.png", "remark": "發現一個禮物盒！",
      "createTime": "2024-11-20 10:15:00", "updateTime": "2024-12-01 08:00:00", "promptWord": "恭喜獲得聖誕禮物",
      "noPrizeWord": "這次沒有中獎", "start": 0.5, "end": 1.2, "miniSupportVersion": 102,
      "androidMd5Sign": "9b2f3c1d0e4a5b6c7d8e9f0a1b2c3d4e", "iosMd5Sign": "1a2b3c4d5e6f708192a3b4c5d6e7f809"
    },
    "wdiamondAwardItem": {"redpackRecordId": 70001, "amount": 50},
    "couponAwardItem": {
      "redpackRecordId": 70002, "productName": "聖誕限定咖啡券", "goodsDetails": "中杯拿鐵一杯，全台門市適用", "type": 2,
      "picture": "https://cdn.example.com/coupon/latte.png", "supplier": "星光咖啡", "startDate": "2024-12-20",
      "endDate": "2025-01-05"
    },
    "patternSign": "SIGN-213-GIFT"
  },
  {
    "locationNum": 328,
    "patternEntity": {
      "id": 502, "name": "snowman", "androidUploadUrl": "https://cdn.example.com/ar/models/android/snowman.bundle",
      "iosUploadUrl": "https://cdn.example.com/ar/models/ios/snowman.bundle", "showAniName": "wave",
      "clickAniName": "click_jump", "clickMusic": "snow_bell", "preUrl": "https://cdn.example.com/ar/models/snowman_pre.png",
      "thumbUrl": "https://cdn.example.com/ar/models/snowman_thumb.png", "remark": "雪人在這裡！",
      "createTime": "2024-11-21 09:30:00", "updateTime": "2024-12-02 18:45:00", "promptWord": "雪人送你一份祝福",
      "noPrizeWord": "再接再厲", "start": 0.8, "end": 2, "miniSupportVersion": 100,
      "androidMd5Sign": "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "iosMd5Sign": "ffeeddccbbaa99887766554433221100"
    },
    "wdiamondAwardItem": {"redpackRecordId": 0, "amount": 0},
    "couponAwardItem": {
      "redpackRecordId": 0, "productName": "", "goodsDetails": "", "type": 0, "picture": "", "supplier": "",
      "startDate": "", "endDate": ""
    },
    "patternSign": "SIGN-328-SNOW"
  }
])json";

// Unlike the constants above, this is a complete answer and not the content of a "result":
// success, code and message stand side by side at the top level. Pass it to ReadRecord as it is;
// wrapped by SuccessAnswer, its fields would end up one level too deep, where CouponActivityData
// does not look, and they would silently keep their defaults. The raw string ends only at the
// closing parenthesis followed by json and a quote, so quotes and parentheses inside the text need
// no escaping.
inline constexpr std::string_view kCouponActivity = R"json({"success": true, "code": 200, "message": "領取成功"})json";

// The play log's "result" with the full configuration under "eventConfig".
std::string InfoDataSample();

// An answer envelope with code 200 around `result` (JSON text).
std::string SuccessAnswer(std::string_view result);

}  // namespace arhunt::samples
