// How an answer's text maps onto records: defaults for missing keys, none for nulls, unknown
// keys skipped, and a wrong type or a text that is not JSON failing the read as a whole.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"
#include "sample_answers.h"

namespace arhunt {
namespace {

TEST(MissingKeys, KeepTheDefaults)
{
    // One answer covers three levels: the message is missing from the envelope, the other keys
    // from the model, and everything from the empty patternEntity object.
    EventDetailData answer;
    ASSERT_TRUE(ReadRecord(R"({"code":200,"result":[{"patternEntity":{}}]})", answer));
    EXPECT_FALSE(answer.message);
    ASSERT_TRUE(answer.result);
    const ModelPosition& model = answer.result->at(0);
    EXPECT_EQ(model.locationNum, 0);
    EXPECT_FALSE(model.patternSign);
    EXPECT_FALSE(model.wdiamondAwardItem);
    // An empty object is not the same as a missing key: patternEntity was sent as {}, so the
    // record exists with its defaults, while wdiamondAwardItem, which was not sent, is none.
    ASSERT_TRUE(model.patternEntity);
    EXPECT_FALSE(model.patternEntity->name);
    EXPECT_EQ(model.patternEntity->start, 0.0);
    EXPECT_EQ(model.patternEntity->miniSupportVersion, 0);

    // Now the code itself is missing. It becomes 0, which is neither the success nor the refusal
    // code, and the read still succeeds.
    ARConfigData config;
    ASSERT_TRUE(ReadRecord(R"({"result":{"scanTip":{"content":"請掃描海報"}}})", config));
    EXPECT_EQ(config.code, 0);
    ASSERT_TRUE(config.result && config.result->scanTip);
    EXPECT_FALSE(config.result->scanTip->enableBg);
    EXPECT_FALSE(config.result->scanTip->color);
    EXPECT_FALSE(config.result->arViewWindow);
}

TEST(MissingKeys, AnAnswerWithoutResultReadsWithResultNone)
{
    // A caller cannot take code 200 as proof of a result: this answer succeeds and still has none,
    // so the result needs its own check.
    EventLogInfo answer;
    ASSERT_TRUE(ReadRecord(R"({"code":200,"message":"ok"})", answer));
    EXPECT_EQ(answer.code, 200);
    EXPECT_FALSE(answer.result);
}

TEST(MissingKeys, AConfigurationWithoutAdvertsOrResultVariantsHasThoseListsAbsent)
{
    // Starting from the full sample and taking two keys out leaves the others in place, so a
    // failure points at the missing lists and not at a sparse answer.
    auto config = nlohmann::json::parse(samples::kEventConfig);
    config.erase("advertList");
    config.erase("timeOverTip");
    ARConfigData answer;
    // The edited configuration is turned back into text because SuccessAnswer takes JSON text and
    // parses it again.
    ASSERT_TRUE(ReadRecord(samples::SuccessAnswer(config.dump()), answer));
    ASSERT_TRUE(answer.result);
    EXPECT_FALSE(answer.result->advertList);
    EXPECT_FALSE(answer.result->timeOverTip);
    // The keys that were left in must still be read, whatever is missing beside them.
    ASSERT_TRUE(answer.result->exitTip);
    EXPECT_EQ(answer.result->exitTip->titleText, "離開活動");
}

TEST(Nulls, MakeStringsRecordsAndListsNone)
{
    // One answer puts null in the different places that allow it: a string, a record, a list and
    // an entry inside a list of strings. Numbers are not among them; a null code fails the read,
    // as the CodeNull case shows.
    ARConfigData answer;
    ASSERT_TRUE(ReadRecord(R"({"code":200,"message":null,"result":{
        "leftButtonUrl":null,"arViewWindow":null,"advertList":null,"nonAwardPatternList":["NP-1",null],
        "scanTip":{"tag":null,"content":""}}})",
                           answer));
    EXPECT_FALSE(answer.message);
    ASSERT_TRUE(answer.result);
    const EventConfig& config = *answer.result;
    EXPECT_FALSE(config.leftButtonUrl);
    EXPECT_FALSE(config.arViewWindow);
    EXPECT_FALSE(config.advertList);
    ASSERT_TRUE(config.nonAwardPatternList);
    // A null entry keeps its place as none and is not dropped, so later entries do not shift: the
    // list of "NP-1" and null has two entries. In a list of records a null entry is an error
    // instead (see ListEntryNull).
    ASSERT_EQ(config.nonAwardPatternList->size(), 2u);
    EXPECT_EQ(config.nonAwardPatternList->at(0), "NP-1");
    EXPECT_FALSE(config.nonAwardPatternList->at(1));
    ASSERT_TRUE(config.scanTip);
    EXPECT_FALSE(config.scanTip->tag);
    // An empty string is a value, not none.
    EXPECT_EQ(config.scanTip->content, "");
}

TEST(UnknownKeys, AreSkippedAtEveryLevel)
{
    // The unknown keys are spread over the envelope, the model and the pattern, and their values
    // include an object and a list with a nested null, so skipping has to pass over whole
    // structures and not just single values.
    EventDetailData answer;
    ASSERT_TRUE(ReadRecord(R"({"code":200,"traceId":"a1b2","Message":"大小寫不同","result":[
        {"locationNum":111,"position":{"x":1,"y":2,"z":3},"extra":[1,2,{"deep":null}],
         "patternEntity":{"name":"gift_box","version":"2.0","start":0.5,"Start":9}}]})",
                           answer));
    // Keys match by exact case. "Message" is therefore an unknown key, and the message stays none.
    EXPECT_FALSE(answer.message);
    ASSERT_TRUE(answer.result);
    const ModelPosition& model = answer.result->at(0);
    EXPECT_EQ(model.locationNum, 111);
    // The run-time position is never taken from the answer.
    EXPECT_EQ(model.position.x, 0.0f);
    ASSERT_TRUE(model.patternEntity);
    EXPECT_EQ(model.patternEntity->name, "gift_box");
    // "Start":9 follows "start":0.5 in the same object. A match that ignored case would leave 9
    // here.
    EXPECT_EQ(model.patternEntity->start, 0.5);
}

TEST(UnknownKeys, DeeplyNestedValuesAreSkippedWithoutHarm)
{
    // The text opens and closes 100000 arrays under a key no record knows. A reader that called
    // itself once per level would need 100000 nested calls and could run out of stack, so skipping
    // must not use stack in proportion to the depth.
    constexpr int kDepth = 100000;
    const std::string text = R"({"code":200,"junk":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
    EventLogInfo answer;
    std::string error;
    ASSERT_TRUE(ReadRecord(text, answer, &error)) << error;
    // The code comes before the nested value and has to survive the skipping.
    EXPECT_EQ(answer.code, 200);
}

// The number is kept as JSON text, so that spellings such as -0 reach the parser exactly as
// written.
struct NumberCase {
    std::string_view json;
    std::int32_t code;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.json; }

class IntegerRange : public testing::TestWithParam<NumberCase> {};

TEST_P(IntegerRange, ReadsEveryThirtyTwoBitValue)
{
    ResponseData answer;
    std::string error;
    // The case's text is pasted in without quotes, giving for instance {"code":-0}. The
    // string_view is converted first because there is no operator+ here that joins it to a string.
    ASSERT_TRUE(ReadRecord(std::string(R"({"code":)") + std::string(GetParam().json) + "}", answer, &error)) << error;
    EXPECT_EQ(answer.code, GetParam().code);
}

// The values are the two ends of the 32-bit range, both spellings of zero and an ordinary code.
// The lower end is written as -2147483647 - 1 because 2147483648 alone does not fit a 32-bit int,
// even with a minus in front. The first values beyond either end are in the WrongType cases.
INSTANTIATE_TEST_SUITE_P(Records, IntegerRange,
                         testing::Values(NumberCase{"0", 0}, NumberCase{"-0", 0}, NumberCase{"7203", 7203},
                                         NumberCase{"2147483647", 2147483647},
                                         NumberCase{"-2147483648", -2147483647 - 1}));

TEST(Doubles, AcceptIntegersAndExponents)
{
    // The record is read without an envelope, since ReadRecord takes any record type as the
    // outermost object.
    PatternEntity model;
    ASSERT_TRUE(ReadRecord(R"({"start":1,"end":-2.5e-1})", model));
    // The conversion goes one way only: an integer is accepted for a floating-point field, but
    // 200.0 is refused for an integer one. Both values here, 1 and -0.25, are exact in binary, so
    // plain equality is enough.
    EXPECT_EQ(model.start, 1.0);
    EXPECT_EQ(model.end, -0.25);
}

// Gives the reads of different record types one signature, so that the table below can hold them
// as plain function pointers. The record is thrown away; only the outcome and the error text leave
// the function.
template <class T>
bool Reads(std::string_view text, std::string* error)
{
    T record;
    return ReadRecord(text, record, error);
}

// One faulty answer together with the record type it is read as, chosen through the function
// pointer.
struct WrongTypeCase {
    std::string_view name;
    bool (*read)(std::string_view, std::string*);
    std::string_view json;
    // The start of the error text: the path of the offending value, or the problem itself.
    std::string_view errorStart;
};

void PrintTo(const WrongTypeCase& c, std::ostream* os) { *os << c.name; }

class WrongType : public testing::TestWithParam<WrongTypeCase> {};

TEST_P(WrongType, FailsTheWholeRead)
{
    std::string error;
    EXPECT_FALSE(GetParam().read(GetParam().json, &error));
    // Only the beginning is compared, so a case fixes the path and the kind of problem but not the
    // rest of the wording. If the error is shorter than the expected start, substr returns what
    // there is and the comparison fails without throwing. The full error is printed on failure.
    EXPECT_EQ(error.substr(0, GetParam().errorStart.size()), GetParam().errorStart) << error;
}

// A path joins keys with dots and gives list positions from zero: in [{},"over"] the bad entry is
// timeOverTip[1]. A fault in the outermost value has no path, so its error starts with the
// problem. 2147483648 is parsed as an integer and then found out of range, while
// 18446744073709551616, which is 2 to the power 64, exceeds the parser's 64-bit integers, becomes
// floating-point and is reported as the wrong type. Case names become part of the test names, so
// they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Records, WrongType,
    testing::Values(
        WrongTypeCase{"CodeAsString", Reads<EventLogInfo>, R"({"code":"200"})", "code: expected an integer, got string"},
        WrongTypeCase{"CodeAsFloat", Reads<EventLogInfo>, R"({"code":200.0})", "code: expected an integer, got number"},
        WrongTypeCase{"CodeAsBool", Reads<EventLogInfo>, R"({"code":true})", "code: expected an integer, got boolean"},
        WrongTypeCase{"CodeNull", Reads<EventLogInfo>, R"({"code":null})", "code: expected an integer, got null"},
        WrongTypeCase{"CodeAboveRange", Reads<EventLogInfo>, R"({"code":2147483648})", "code: integer out of"},
        WrongTypeCase{"CodeBelowRange", Reads<EventLogInfo>, R"({"code":-2147483649})", "code: integer out of"},
        WrongTypeCase{"CodeHuge", Reads<EventLogInfo>, R"({"code":18446744073709551616})", "code: expected an integer"},
        WrongTypeCase{"MessageAsNumber", Reads<EventLogInfo>, R"({"code":200,"message":7203})", "message: expected a string"},
        WrongTypeCase{"ResultAsList", Reads<EventLogInfo>, R"({"code":200,"result":[]})", "result: expected an object, got array"},
        WrongTypeCase{"CountDownAsString", Reads<EventLogInfo>, R"({"result":{"countDown":"60"}})", "result.countDown: expected an integer"},
        WrongTypeCase{"ListAsObject", Reads<ARConfigData>, R"({"result":{"advertList":{"tag":"adv"}}})",
                      "result.advertList: expected an array, got object"},
        WrongTypeCase{"ListEntryAsString", Reads<ARConfigData>, R"({"result":{"timeOverTip":[{},"over"]}})",
                      "result.timeOverTip[1]: expected an object, got string"},
        WrongTypeCase{"ListEntryNull", Reads<ARConfigData>, R"({"result":{"guideTip":[null]}})",
                      "result.guideTip[0]: expected an object, got null"},
        WrongTypeCase{"StringListEntryAsNumber", Reads<ARConfigData>, R"({"result":{"nonAwardPatternList":["a",1]}})",
                      "result.nonAwardPatternList[1]: expected a string"},
        WrongTypeCase{"NestedTextAsObject", Reads<ARConfigData>, R"({"result":{"arViewWindow":{"topTitle":{"zh":"標題"}}}})",
                      "result.arViewWindow.topTitle: expected a string, got object"},
        WrongTypeCase{"BoolAsNumber", Reads<ARConfigData>, R"({"result":{"scanTip":{"enableBg":1}}})",
                      "result.scanTip.enableBg: expected true or false"},
        WrongTypeCase{"BoolAsString", Reads<ARConfigData>, R"({"result":{"joiningTip":{"enableBg":"true"}}})",
                      "result.joiningTip.enableBg: expected true or false"},
        WrongTypeCase{"DoubleAsString", Reads<EventDetailData>, R"({"result":[{},{"patternEntity":{"start":"0.5"}}]})",
                      "result[1].patternEntity.start: expected a number, got string"},
        WrongTypeCase{"DoubleAsBool", Reads<EventDetailData>, R"({"result":[{"patternEntity":{"end":true}}]})",
                      "result[0].patternEntity.end: expected a number"},
        WrongTypeCase{"ImageIdAsFloat", Reads<EventImageData>, R"({"result":{"arEventTriggerImageList":[{"arEventId":1.5}]}})",
                      "result.arEventTriggerImageList[0].arEventId: expected an integer"},
        WrongTypeCase{"AnswerIsNull", Reads<EventLogInfo>, "null", "expected an object, got null"},
        WrongTypeCase{"AnswerIsList", Reads<EventDetailData>, R"([{"code":200}])", "expected an object, got array"},
        WrongTypeCase{"AnswerIsString", Reads<EventLogInfo>, R"("ok")", "expected an object, got string"}),
    [](const testing::TestParamInfo<WrongTypeCase>& info) { return std::string(info.param.name); });

// A text the parser itself has to reject, before any question of keys or types comes up.
struct NotJsonCase {
    std::string_view name;
    std::string_view text;
};

void PrintTo(const NotJsonCase& c, std::ostream* os) { *os << c.name; }

class NotJson : public testing::TestWithParam<NotJsonCase> {};

TEST_P(NotJson, FailsWithTheParsersReason)
{
    EventLogInfo answer;
    // The marker differs from the default 0 and from the 200 in the texts below, so a record that
    // was reset or partly filled would show.
    answer.code = 7203;
    std::string error;
    EXPECT_FALSE(ReadRecord(GetParam().text, answer, &error));
    // The parser's message puts its own prefix before these words, so they are searched for
    // anywhere in the error and not just at its start.
    EXPECT_NE(error.find("parse error"), std::string::npos) << error;
    EXPECT_EQ(answer.code, 7203) << "a failed read leaves the record as it was";
}

// Several texts begin like a good answer and go wrong later: Truncated stops in the middle of a
// key, TrailingGarbage has a second object after a complete one, and BadUtf8 ends its string after
// two bytes of a three-byte character. Comments and NaN are extensions that standard JSON does not
// have, so they are refused as well. GatewayPage is the HTML that a proxy may send in place of an
// answer.
INSTANTIATE_TEST_SUITE_P(
    Records, NotJson,
    testing::Values(NotJsonCase{"Empty", ""}, NotJsonCase{"Blank", " \r\n\t"}, NotJsonCase{"OpenBrace", "{"},
                    NotJsonCase{"TrailingComma", R"({"code":200,})"}, NotJsonCase{"SingleQuotes", "{'code':200}"},
                    NotJsonCase{"Comment", "// 設定\n{\"code\":200}"},
                    NotJsonCase{"GatewayPage", "<html><body>502 Bad Gateway</body></html>"},
                    NotJsonCase{"TrailingGarbage", R"({"code":200}{"code":200})"},
                    NotJsonCase{"Truncated", R"({"code":200,"message":"操作成功","result":{"attendedTimes":1,"countTi)"},
                    NotJsonCase{"BadUtf8", "{\"code\":200,\"message\":\"\xE6\x93\"}"},
                    NotJsonCase{"NaN", R"({"code":NaN})"}),
    [](const testing::TestParamInfo<NotJsonCase>& info) { return std::string(info.param.name); });

TEST(FailedRead, LeavesTheRecordAsItWas)
{
    EventLogInfo answer;
    // The record is filled by a good read first, so the failed read that follows has real values
    // it could damage.
    ASSERT_TRUE(ReadRecord(samples::SuccessAnswer(samples::InfoDataSample()), answer));
    // The wrong type comes after valid keys: nothing read before it may reach the record.
    EXPECT_FALSE(ReadRecord(R"({"code":7203,"message":"新訊息","result":{"attendedTimes":2,"countTimes":"3"}})", answer));
    // The failing answer had a valid code 7203, a valid message and a valid attendedTimes of 2
    // before "countTimes":"3" broke it. The old 200, message and 1 must all still be there, so a
    // caller may keep using its last good record after a failure.
    EXPECT_EQ(answer.code, 200);
    EXPECT_EQ(answer.message, "操作成功");
    ASSERT_TRUE(answer.result);
    EXPECT_EQ(answer.result->attendedTimes, 1);
}

}  // namespace
}  // namespace arhunt
