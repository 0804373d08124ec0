/*
 * Fills the event's configuration record and holds the helpers that keep its addresses in step
 * with the files on disk. Pictures are written under PanelFile paths and the record quotes the
 * same paths through ServerFile, so a tag is the single link between the two. DemoAdverts feeds
 * the record, the banner pictures and the advert pages alike. A "{}" in a text is a place left
 * open for the reader of the record to fill.
 */
#include "content/configuration.h"

namespace content {
namespace {

arhunt::TipPanel Tip(const char* tag, const char* content, bool enableBg, const char* color)
{
    return {tag, content, enableBg, color};
}

// The tip records are TipPanel under other names.
template <class T>
T As(const arhunt::TipPanel& tip)
{
    // Copies only the TipPanel part, so T must derive from TipPanel and be default-constructible;
    // a field that T adds would keep its default.
    T record;
    static_cast<arhunt::TipPanel&>(record) = tip;
    return record;
}

// Dark text on the tip panel's light background, or light text straight over the camera picture.
constexpr const char* kOnPanel = "66,66,66,255";
constexpr const char* kOverCamera = "255,236,160,255";

}  // namespace

// The order matters, because the page files are numbered by position. The last number seeds the
// banner's scatter of stars and dots, so each advert has its own.
std::vector<AdvertSpec> DemoAdverts()
{
    return {
        {"advert_gift", "聖誕限定：消費滿千送百", "滿千送百", "聖誕限定 會員專屬好禮", {40, 40, 200}, {60, 140, 250}, 11},
        {"advert_points", "會員日點數加倍送", "點數加倍", "每週三 會員日限定", {150, 90, 30}, {220, 170, 60}, 12},
        {"advert_new", "新品搶先看，掃描海報有驚喜", "新品上市", "搶先體驗 限量好禮", {90, 130, 30}, {160, 220, 90}, 13},
    };
}

std::string ServerFile(const std::string& relative) { return "{{server}}/files/" + relative; }
std::string PanelFile(const std::string& tag) { return "panels/" + tag + ".png"; }

arhunt::EventConfig DemoConfiguration(std::int32_t eventId, std::int32_t countTreasure)
{
    arhunt::EventConfig config;
    config.id = eventId;
    config.leftButtonUrl = ServerFile("pages/rules.txt");
    config.rightButtonUrl = ServerFile("pages/prizes.txt");
    config.redpackEventId = eventId;
    config.countFrequency = 3;
    config.countTreasure = countTreasure;
    config.countAward = countTreasure;
    // Written out here and again in the rules page, while the play log takes kSecondsPerPlay; a
    // change of the round's length has to reach all three.
    config.countDown = 60;
    config.tipTime = 5;
    // These names, and the one below, must equal model names in the demo_models.cpp table; the
    // four listed are its Lit rows.
    config.nonAwardPatternList = std::vector<std::optional<std::string>>{"GoldBlock", "PearlOrb", "BronzeDrum", "PineCone"};
    config.awardPattern = "RubyBox";

    arhunt::ArViewWindow view;
    view.tag = kFirstTipTag;
    view.firstTipImageUrl = ServerFile(PanelFile(kFirstTipTag));
    view.tipDescription = "剩餘時間 {} 秒";
    view.tipDescriptionLast = "最後 {} 秒！";
    view.topTitle = "聖誕 AR 尋寶趣";
    view.leftButtonText = "活動說明";
    view.rightButtonText = "我的獎品";
    view.timeUpText = "時間到！";
    config.arViewWindow = view;

    config.relativePosition = arhunt::RelativePosition{"左邊", "右邊", "左前方", "右前方", "左後方", "右後方"};

    config.scanTip = As<arhunt::ScanTip>(Tip("tip_pre", "請將鏡頭對準活動海報", true, kOnPanel));
    // Only the tag and the text are given here and in the next tip, so the remaining TipPanel
    // fields keep their defaults.
    config.leaveTimesTip = arhunt::LeaveTimesTip{{"leave_times", "今日還有 {} 次尋寶機會"}};
    config.leaveTreasureTip = arhunt::LeaveTreasureTip{{"leave_treasure", "再找到 {} 個寶物就過關"}};
    config.joiningTip = As<arhunt::JoiningTip>(Tip("tip_countDown", "準備好了嗎？寶物就藏在你的四周", false, kOverCamera));
    config.guideTip = std::vector<arhunt::GuideTip>{
        As<arhunt::GuideTip>(Tip("tip_recog1", "慢慢轉動手機，環顧四周找找看", true, kOnPanel)),
        As<arhunt::GuideTip>(Tip("tip_recog2", "寶物也可能藏在你的身後喔", true, kOnPanel)),
        As<arhunt::GuideTip>(Tip("tip_recog3", "抬頭看看，再低頭找找", false, kOverCamera)),
    };
    // The only template here with two places: first the side where the treasure is, then the side
    // to turn to. A new wording has to keep that order.
    config.guideDirectionTip = As<arhunt::GuideDirectionTip>(Tip("tip_direction", "寶物在你的{}，請向{}轉身", true, kOnPanel));
    config.findObjectTip = As<arhunt::FindObjectTip>(Tip("tip_find", "發現寶物了！", true, kOnPanel));
    config.clickObjectTip = As<arhunt::ClickObjectTip>(Tip("tip_click", "點一下寶物就能收下它", true, kOnPanel));

    std::vector<arhunt::AdvertList> adverts;
    // WritePages counts through the same list from 1 as well, so advert_gift opens
    // pages/advert_1.txt in both.
    int page = 1;
    for (const AdvertSpec& advert : DemoAdverts())
        adverts.push_back({advert.tag, advert.caption, ServerFile(PanelFile(advert.tag)),
                           ServerFile("pages/advert_" + std::to_string(page++) + ".txt")});
    config.advertList = adverts;

    // The entries follow kResultTags, and each one's tag, picture and texts belong together;
    // WritePanels draws the pictures in the same order.
    config.timeOverTip = std::vector<arhunt::TimeOverTip>{
        {kResultTags[0], "好可惜！", ServerFile(PanelFile(kResultTags[0])), "這次找到 {} 個寶物", "寶物就在你身邊，再試一次吧",
         "再玩一次"},
        {kResultTags[1], "恭喜過關！", ServerFile(PanelFile(kResultTags[1])), "你找到了 {} 個寶物", "獎勵已經準備好，快去領取吧",
         "前往領獎"},
        {kResultTags[2], "今日挑戰結束", ServerFile(PanelFile(kResultTags[2])), "這次找到 {} 個寶物", "今天的機會用完了，明天再來挑戰",
         "離開"},
    };
    config.exitTip = arhunt::ExitTip{{kExitTag, "確定要離開尋寶嗎？這一輪的進度不會保留", ServerFile(PanelFile(kExitTag)),
                                      "離開活動", "離開", "留下"}};
    // The last label is empty: this dialog has one button text where the exit dialog has two.
    config.noChanceTip = arhunt::NoChanceTip{{kNoChanceTag, "今天的尋寶機會已經用完了，明天再來吧",
                                              ServerFile(PanelFile(kNoChanceTag)), "機會用完了", "知道了", ""}};
    return config;
}

}  // namespace content
