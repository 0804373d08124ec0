// Each answer read from a full sample: every key lands in its field with its value.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "module/records/coupon_activity_data.h"
#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"
#include "sample_answers.h"

namespace arhunt {
namespace {

// Reads `text` and checks that writing the record back gives the same JSON: with a sample
// that carries every key, a field missed, misnamed or mistyped shows up as a difference.
template <class T>
T ReadWhole(const std::string& text)
{
    // Starts from a default record, so a key the reader misses leaves its default behind and the
    // comparison below finds it. The checks here do not stop the test: after a failed read the
    // caller still gets a record back, and its own assertions have to guard what they dereference.
    T record;
    std::string error;
    EXPECT_TRUE(ReadRecord(text, record, &error)) << error;
    // Both sides are compared as parsed JSON and not as text, so key order and spacing do not
    // matter, and numbers compare by value: a sample's 2 equals a written 2.0. A key the record
    // writes but the sample lacks is a difference too, which is why a sample has to carry the
    // complete key set.
    EXPECT_EQ(nlohmann::json::parse(records::WriteText(records::WriteValue(record))), nlohmann::json::parse(text));
    return record;
}

TEST(FullAnswer, PlayLog)
{
    // The play log's result holds a whole configuration, so this read goes through three levels of
    // records: the envelope, the info data and the event configuration inside it.
    const auto answer = ReadWhole<EventLogInfo>(samples::SuccessAnswer(samples::InfoDataSample()));
    EXPECT_EQ(answer.code, kResponseSuccess);
    EXPECT_EQ(answer.message, "操作成功");
    // The result is optional, and dereferencing it when it is none would be undefined. The fatal
    // assertion ends the test here instead.
    ASSERT_TRUE(answer.result);
    const InfoData& info = *answer.result;
    EXPECT_EQ(info.attendedTimes, 1);
    EXPECT_EQ(info.countTimes, 3);
    EXPECT_EQ(info.countDown, 60);
    ASSERT_TRUE(info.triggerUrlVos);
    // The size is asserted first because the next line takes the second entry; the index is
    // zero-based, so 1 is poster_bell.
    ASSERT_EQ(info.triggerUrlVos->size(), 2u);
    EXPECT_EQ(info.triggerUrlVos->at(1).imageName, "poster_bell");
    // The order matters: the outer record has to be present before its view window may be looked
    // at, and the && stops at the first one missing.
    ASSERT_TRUE(info.eventConfig && info.eventConfig->arViewWindow);
    EXPECT_EQ(info.eventConfig->arViewWindow->topTitle, "聖誕尋寶大冒險");
}

TEST(FullAnswer, Configuration)
{
    // Here the configuration itself is the result, where the play log has it one level down under
    // eventConfig.
    const auto answer = ReadWhole<ARConfigData>(samples::SuccessAnswer(samples::kEventConfig));
    ASSERT_TRUE(answer.result);
    const EventConfig& config = *answer.result;
    EXPECT_EQ(config.redpackEventId, 88012);
    EXPECT_EQ(config.countTreasure, 5);
    ASSERT_TRUE(config.arViewWindow);
    // The braces are part of the text. Reading leaves the placeholder as it is and puts no number
    // in its place.
    EXPECT_EQ(config.arViewWindow->tipDescription, "倒數 {} 秒，快找出寶藏！");
    ASSERT_TRUE(config.relativePosition);
    EXPECT_EQ(config.relativePosition->rightBack, "右後方");
    ASSERT_TRUE(config.scanTip);
    // True is the telling value here, since a missing enableBg key leaves the flag false.
    EXPECT_TRUE(config.scanTip->enableBg);
    EXPECT_EQ(config.scanTip->color, "255,255,255,255");
    ASSERT_TRUE(config.leaveTimesTip);
    EXPECT_EQ(config.leaveTimesTip->content, "今日剩餘 {} 次機會");
    ASSERT_TRUE(config.guideTip);
    ASSERT_EQ(config.guideTip->size(), 2u);
    EXPECT_FALSE(config.guideTip->at(1).enableBg);
    ASSERT_TRUE(config.advertList);
    EXPECT_EQ(config.advertList->at(1).advUrl, "https://shop.example.com/coupon?from=ar");
    ASSERT_TRUE(config.timeOverTip);
    EXPECT_EQ(config.timeOverTip->at(0).confirmText, "領取獎品");
    // Both tips are asserted together because each is dereferenced just below.
    ASSERT_TRUE(config.exitTip && config.noChanceTip);
    EXPECT_EQ(config.exitTip->cancelText, "繼續玩");
    EXPECT_EQ(config.noChanceTip->tag, "no_chance");
    ASSERT_TRUE(config.nonAwardPatternList);
    EXPECT_EQ(config.nonAwardPatternList->at(0), "NP-1024-01");
}

TEST(FullAnswer, TriggerImages)
{
    // The images sit one level below the result, inside an object with a single list, so both the
    // result and the list have to be present before the reference is taken.
    const auto answer = ReadWhole<EventImageData>(samples::SuccessAnswer(samples::kTrigglerImage));
    ASSERT_TRUE(answer.result && answer.result->arEventTriggerImageList);
    // The reference points into answer, which therefore has to stay alive for the rest of the
    // test.
    const auto& images = *answer.result->arEventTriggerImageList;
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[2].arEventId, 1024);
    EXPECT_EQ(images[2].imageName, "poster_star");
    EXPECT_EQ(images[2].triggerUrl, "https://cdn.example.com/ar/1024/trigger/poster_star.jpg");
}

TEST(FullAnswer, ArrangementInServerOrder)
{
    // Here the result is itself a list, unlike the other envelopes in these tests, whose result is
    // an object.
    const auto answer = ReadWhole<EventDetailData>(samples::SuccessAnswer(samples::kModelPositions));
    ASSERT_TRUE(answer.result);
    const auto& models = *answer.result;
    ASSERT_EQ(models.size(), 2u);
    // The entries keep the order of the JSON array, so index 0 is the model at 213 and index 1 the
    // one at 328.
    EXPECT_EQ(models[0].locationNum, 213);
    EXPECT_EQ(models[1].locationNum, 328);
    EXPECT_EQ(models[0].patternSign, "SIGN-213-GIFT");
    ASSERT_TRUE(models[0].patternEntity);
    EXPECT_EQ(models[0].patternEntity->clickAniName, "click_hide");
    EXPECT_DOUBLE_EQ(models[0].patternEntity->start, 0.5);
    EXPECT_DOUBLE_EQ(models[0].patternEntity->end, 1.2);
    ASSERT_TRUE(models[1].patternEntity);
    // The sample writes this end as 2, without a fraction. A floating-point field takes it as 2.0,
    // and the comparison in ReadWhole accepts the two spellings as equal.
    EXPECT_DOUBLE_EQ(models[1].patternEntity->end, 2.0);
    ASSERT_TRUE(models[0].couponAwardItem);
    EXPECT_EQ(models[0].couponAwardItem->productName, "聖誕限定咖啡券");
    // The second model's coupon is sent as an object of zeros and empty strings. That makes the
    // record present, not none, and its product name is empty text.
    ASSERT_TRUE(models[1].couponAwardItem);
    EXPECT_EQ(models[1].couponAwardItem->productName, "");
}

TEST(FullAnswer, CouponActivity)
{
    // This sample is already a complete answer, so it does not go through SuccessAnswer. The
    // string is built explicitly because a string_view does not convert to std::string by itself.
    const auto record = ReadWhole<CouponActivityData>(std::string(samples::kCouponActivity));
    EXPECT_TRUE(record.success);
    EXPECT_EQ(record.code, 200);
    EXPECT_EQ(record.message, "領取成功");
}

TEST(FullAnswer, RefusalCarriesTheServersMessage)
{
    // This answer is read directly, without the write-back comparison, because it carries no
    // result to compare field by field.
    EventLogInfo answer;
    // The error argument may be left out when the caller does not need the reason. A refusal is
    // still a successful read: the server's no is in the code, and a null result simply becomes
    // none.
    ASSERT_TRUE(ReadRecord(R"({"code":7203,"message":"活動尚未開始，敬請期待","result":null})", answer));
    EXPECT_EQ(answer.code, kResponseRefused);
    EXPECT_EQ(answer.message, "活動尚未開始，敬請期待");
    EXPECT_FALSE(answer.result);
}

}  // namespace
}  // namespace arhunt
