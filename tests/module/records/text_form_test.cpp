// The text form that records show in the logs: compact JSON with the record's own keys, which
// reads back into the same record.
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "module/records/coupon_activity_data.h"
#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"
#include "sample_answers.h"

namespace arhunt {
namespace {

// These checks run at compile time, so a change in which records have a text form stops this test
// from building.
static_assert(HasTextForm<EventConfig> && HasTextForm<InfoData> && HasTextForm<ModelPosition>);
static_assert(HasTextForm<ScanTip> && HasTextForm<LeaveTimesTip> && HasTextForm<NoChanceTip>);
// The envelopes have no text form of their own; it belongs to the records they carry. They can
// still be written with WriteValue and WriteText, which is how the full-answer tests compare them.
static_assert(!HasTextForm<EventLogInfo> && !HasTextForm<ARConfigData> && !HasTextForm<EventImageData> &&
              !HasTextForm<EventDetailData>);
static_assert(!HasTextForm<TrigglerImage> && !HasTextForm<ImageObject>);

TEST(TextForm, IsCompactJsonWithTheKeysInFieldOrder)
{
    // The result is compared as text and not as parsed JSON, because key order, the absence of
    // spaces and the unescaped Chinese characters are part of what is promised here.
    ScanTip tip;
    tip.tag = "tip_pre";
    tip.content = "請將鏡頭對準活動海報";
    tip.enableBg = true;
    tip.color = "255,255,255,255";
    EXPECT_EQ(ToText(tip), R"({"tag":"tip_pre","content":"請將鏡頭對準活動海報","enableBg":true,"color":"255,255,255,255"})");
    // A field that is none is written as null and its key is kept, so the set of keys does not
    // depend on the values.
    EXPECT_EQ(ToText(LeaveTimesTip{}), R"({"tag":null,"content":null})");
}

TEST(TextForm, LeavesTheRunTimePositionOut)
{
    ModelPosition model;
    model.locationNum = 213;
    // A position other than zero is set so that it would be visible if it were written. Since
    // reading ignores the key as well, a model that goes through its text form comes back with the
    // default position.
    model.position = {1.5f, 0.0f, -2.0f};
    EXPECT_EQ(ToText(model),
              R"({"locationNum":213,"patternEntity":null,"wdiamondAwardItem":null,"couponAwardItem":null,"patternSign":null})");
}

TEST(TextForm, ReplacesBytesThatAreNotUtf8)
{
    TopTipPanel line;
    // The byte FF cannot occur anywhere in UTF-8. Writing must neither fail on it nor pass it
    // through, since the text would then not be valid JSON.
    line.content = "剩餘\xFF次";
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. One bad byte becomes one
    // such character and its neighbours stay intact; the original byte cannot be recovered from
    // the text.
    EXPECT_EQ(ToText(line), "{\"tag\":null,\"content\":\"剩餘\xEF\xBF\xBD次\"}");
}

// Compares the two texts, so the record types need no equality operator. A value already lost in
// the first writing would be missing from both texts and go unnoticed, so where that matters the
// fields are checked separately.
template <class T>
void ExpectRoundTrip(const T& record)
{
    const std::string text = ToText(record);
    T again;
    std::string error;
    // A fatal assertion leaves only this helper, not the test that called it, so the caller goes
    // on with its next record. It also requires the function to return void.
    ASSERT_TRUE(ReadRecord(text, again, &error)) << error << "\n" << text;
    EXPECT_EQ(ToText(again), text);
}

TEST(TextForm, RoundTripsTheSampleRecords)
{
    EventLogInfo playLog;
    ASSERT_TRUE(ReadRecord(samples::SuccessAnswer(samples::InfoDataSample()), playLog));
    ASSERT_TRUE(playLog.result && playLog.result->eventConfig);
    // The info data is written with its configuration nested inside; the configuration is then
    // checked once more as an outermost record.
    ExpectRoundTrip(*playLog.result);
    ExpectRoundTrip(*playLog.result->eventConfig);

    EventDetailData arrangement;
    ASSERT_TRUE(ReadRecord(samples::SuccessAnswer(samples::kModelPositions), arrangement));
    ASSERT_TRUE(arrangement.result);
    // Of the two models, the second contributes a coupon made of empty strings and zeros, which
    // must not turn into null on the way.
    for (const ModelPosition& model : *arrangement.result) ExpectRoundTrip(model);

    CouponActivityData coupon;
    ASSERT_TRUE(ReadRecord(samples::kCouponActivity, coupon));
    ExpectRoundTrip(coupon);
}

TEST(TextForm, RoundTripsEdgeValues)
{
    PatternEntity model;
    // The two ends of the 32-bit range must be written and read without being refused as out of
    // range.
    model.id = std::numeric_limits<std::int32_t>::min();
    model.miniSupportVersion = std::numeric_limits<std::int32_t>::max();
    // 0.1 has no exact binary form, so it only comes back as the same double if enough digits are
    // written. 1e-300 would collapse to zero in a fixed number of decimals or in single precision.
    model.start = 0.1;
    model.end = 1e-300;
    model.name = "";
    // The quote, the backslash, the newline and the control character all have to be escaped in
    // JSON, while the emoji takes four bytes in UTF-8.
    model.remark = "引號\"、反斜線\\、換行\n、控制字元\x01、表情🎄";
    ExpectRoundTrip(model);

    // Reads the text once more to look at the values themselves, because ExpectRoundTrip only
    // shows that two texts agree. The doubles are compared exactly on purpose: a close value would
    // mean digits were lost.
    PatternEntity again;
    ASSERT_TRUE(ReadRecord(ToText(model), again));
    EXPECT_EQ(again.start, 0.1);
    EXPECT_EQ(again.end, 1e-300);
    EXPECT_EQ(again.name, "") << "an empty string stays a value";
    EXPECT_FALSE(again.clickMusic) << "none stays none";
    EXPECT_EQ(again.remark, model.remark);

    EventConfig config;
    // A list of strings may hold none: it is written as null and read back as none in the same
    // place.
    config.nonAwardPatternList = std::vector<std::optional<std::string>>{std::nullopt, "NP-1"};
    // Makes a list with one default record. It is written as an object full of defaults and not as
    // null, which matters because a null entry in a list of records fails the read.
    config.guideTip.emplace(1);
    ExpectRoundTrip(config);
}

}  // namespace
}  // namespace arhunt
