/*
 * Builds the demo's server answers as records. Each builder takes the list of files already
 * written, turns their relative paths into addresses with ServerFile, and puts the result in an
 * envelope with the success code and message. AnswerJson in the header then serialises a record
 * and passes it through DropNulls, so optional fields left unset here do not reach the served
 * text. Random values come from a Dice seeded with the event id, which keeps repeated runs equal.
 */
#include "content/answers.h"

#include <iomanip>
#include <sstream>

#include "content/configuration.h"
#include "content/dice.h"

namespace content {
namespace {

constexpr const char* kSuccess = "success";

// An award sign as the servers hand them out: opaque, unique within the event.
std::string AwardSign(std::int32_t eventId, int index, Dice& dice)
{
    // The index makes the sign unique within the event, not the draw. setw holds for one value
    // only and is therefore given twice, while the fill stays; hex is switched on after the index
    // so that the index stays decimal. Event 8801, index 3 and a draw of 0x1A2B give
    // "AW8801-03-001A2B".
    std::ostringstream sign;
    sign << "AW" << eventId << "-" << std::setw(2) << std::setfill('0') << index << "-" << std::hex << std::uppercase
         << std::setw(6) << dice.Int(0, 0xFFFFFF);
    return sign.str();
}

}  // namespace

void DropNulls(nlohmann::ordered_json& json)
{
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end();) {
            if (it->is_null()) {
                // erase returns the member after the removed one, so only the other branch steps
                // on; stepping here too would skip a member.
                it = json.erase(it);
            } else {
                DropNulls(*it);
                ++it;
            }
        }
    } else if (json.is_array()) {
        // Entries are searched but not removed: a null inside an array stays, which keeps the
        // positions of the others.
        for (auto& entry : json) DropNulls(entry);
    }
}

arhunt::EventLogInfo PlayLog(std::int32_t eventId, std::int32_t countTimes, std::int32_t countDown,
                             std::int32_t countTreasure, const std::vector<PosterFile>& posters)
{
    arhunt::InfoData info;
    info.eventID = eventId;
    info.url = "";
    info.eventLink = ServerFile("pages/rules.txt");
    // The shared answer counts no plays; WriteAnswers gives the two named users their own counts.
    info.attendedTimes = 0;
    info.advertisingLink = "";
    info.advertisingImgLink = "";
    std::vector<arhunt::TriggerUrlVos> triggers;
    for (const PosterFile& poster : posters) triggers.push_back({poster.imageName, ServerFile(poster.relative)});
    info.triggerUrlVos = triggers;
    info.countTimes = countTimes;
    info.countDown = countDown;
    info.countTreasure = countTreasure;
    info.tipTime = 5;
    arhunt::EventLogInfo answer;
    answer.code = arhunt::kResponseSuccess;
    answer.message = kSuccess;
    answer.result = info;
    return answer;
}

arhunt::EventImageData TriggerImages(std::int32_t eventId, const std::vector<PosterFile>& posters)
{
    std::vector<arhunt::ImageObject> images;
    for (const PosterFile& poster : posters) images.push_back({eventId, poster.imageName, ServerFile(poster.relative)});
    arhunt::EventImageData answer;
    answer.code = arhunt::kResponseSuccess;
    answer.message = kSuccess;
    answer.result = arhunt::TrigglerImage{images};
    return answer;
}

arhunt::EventDetailData Arrangement(std::int32_t eventId, const std::vector<BundleFile>& bundles)
{
    Dice dice(static_cast<std::uint32_t>(eventId));
    std::vector<arhunt::ModelPosition> positions;
    int index = 1;
    for (const BundleFile& bundle : bundles) {
        // The bundle only points at its model, so the pointer must be set and the models must
        // outlive this call.
        const DemoModel& model = *bundle.model;
        arhunt::PatternEntity pattern;
        pattern.id = 100 + index;
        pattern.name = model.spec.name;
        pattern.androidUploadUrl = ServerFile(bundle.relative);
        // One bundle serves both platforms, which is why both digests below are the same too.
        pattern.iosUploadUrl = pattern.androidUploadUrl;
        pattern.showAniName = "show";
        pattern.clickAniName = model.clickAniName;
        pattern.clickMusic = model.spec.sound;
        pattern.preUrl = "";
        pattern.thumbUrl = "";
        pattern.remark = "發現" + model.title + "！點一下收下它";
        pattern.createTime = "2026-12-01 10:00:00";
        pattern.updateTime = "2026-12-20 18:30:00";
        pattern.promptWord = "收下" + model.title + "，離過關更近一步";
        pattern.noPrizeWord = "這次沒有獎勵，再找找別的寶物";
        pattern.start = model.start;
        pattern.end = model.end;
        pattern.miniSupportVersion = 102;
        pattern.androidMd5Sign = bundle.md5;
        pattern.iosMd5Sign = bundle.md5;

        arhunt::ModelPosition position;
        position.locationNum = model.locationNum;
        position.patternEntity = pattern;
        position.patternSign = AwardSign(eventId, index, dice);
        // The click animation decides the prize: a model that stays after the tap carries a
        // coupon, any other the item in the else branch. A position gets exactly one of the two.
        if (model.clickAniName == "click_spin") {
            arhunt::CouponAwardItem coupon;
            coupon.redpackRecordId = 5000 + index;
            coupon.productName = model.title + "兌換券";
            coupon.goodsDetails = "憑券可至門市兌換" + model.title + "造型小禮物一份";
            coupon.type = 1;
            coupon.picture = "";
            coupon.supplier = "尋寶商店";
            coupon.startDate = "2026-12-01";
            coupon.endDate = "2027-01-31";
            position.couponAwardItem = coupon;
        } else {
            // The second value cycles with the index: 1 gives 20, 2 gives 30, 3 gives 10, 4 gives
            // 20 again.
            position.wdiamondAwardItem = arhunt::WdiamondAwardItem{4000 + index, 10 * (1 + index % 3)};
        }
        positions.push_back(std::move(position));
        ++index;
    }
    arhunt::EventDetailData answer;
    answer.code = arhunt::kResponseSuccess;
    answer.message = kSuccess;
    answer.result = positions;
    return answer;
}

}  // namespace content
