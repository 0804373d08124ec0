/*
 * Reads the JSON answers of the generated demo event the way the module does and then judges what
 * they say. ReadStrict parses an answer into its record, writes the record back to JSON and hands
 * both trees to Differences, so a misspelt key or a lost value fails as surely as a failed parse.
 * Configuration and Positions go through that same strict reading, and the content tests build on
 * them: texts and placeholders, tip colours, panel tags, the placing of the models. The answers
 * come straight from the suite's generated folder, with no server between.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "generated_event.h"
#include "module/net/bullet_list_return_data.h"
#include "module/records/event_config.h"
#include "module/records/event_image_data.h"
#include "module/records/event_log_info.h"
#include "module/records/model_position.h"
#include "module/records/record_json.h"

namespace {

using content_tests::GeneratedEvent;
using nlohmann::json;

// Where the answer's JSON and the record read from it differ: a key no field reads, a field
// the answer leaves out, or a value that did not survive the reading.
void Differences(const json& answer, const json& record, const std::string& path, std::vector<std::string>& out)
{
    // The record's shape picks the branch and the path grows with each step down. With the answer
    // {"a":1,"b":2} and the record {"a":1,"c":3}, `out` gets ".b: no field reads it" and ".c:
    // missing"; equal trees add nothing.
    if (record.is_object()) {
        if (!answer.is_object()) return out.push_back(path + ": not an object");
        // This direction finds the keys that parsing alone would drop without a word.
        for (const auto& [key, value] : answer.items())
            if (!record.contains(key)) out.push_back(path + "." + key + ": no field reads it");
        for (const auto& [key, value] : record.items()) {
            // The test for the key must come before answer[key]: indexing a const json object with
            // an absent key is undefined.
            if (!answer.contains(key)) {
                // A null in the record means the field got no value, so the answer may leave the
                // key out. Any other value, even 0 or "", has to have come from the answer.
                if (!value.is_null()) out.push_back(path + "." + key + ": missing");
            } else {
                Differences(answer[key], value, path + "." + key, out);
            }
        }
    } else if (record.is_array()) {
        // Lists are compared position by position, so the lengths must agree before the loop
        // indexes both. A different length is reported once for the whole list.
        if (!answer.is_array() || answer.size() != record.size()) return out.push_back(path + ": not the same list");
        for (std::size_t i = 0; i < record.size(); ++i) Differences(answer[i], record[i], path + "[" + std::to_string(i) + "]", out);
    } else if (answer != record) {
        // The JSON library compares numbers by value across integer and floating types, so a 3
        // that was read into a double and written as 3.0 is no difference, while "3" against 3 is.
        out.push_back(path + ": " + answer.dump() + " read as " + record.dump());
    }
}

// T needs a `code` and a `result`. The checks are EXPECTs because a fatal ASSERT returns without a
// value, which only a void function allows; the record is therefore returned even when a check has
// failed.
template <class T>
T ReadStrict(const std::string& text, const std::string& what)
{
    T record;
    std::string error;
    EXPECT_TRUE(arhunt::ReadRecord(text, record, &error)) << what << ": " << error;
    EXPECT_EQ(record.code, arhunt::kResponseSuccess) << what;
    EXPECT_TRUE(record.result) << what;
    std::vector<std::string> differences;
    // The record side is dumped and parsed again, so both arguments are plain trees made by the
    // same parser.
    Differences(json::parse(text), json::parse(arhunt::records::WriteValue(record).dump()), what, differences);
    EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
    return record;
}

int Placeholders(const std::string& text)
{
    int count = 0;
    // The search resumes two characters on, past the pair just found: "{}{}" counts 2, while "{0}"
    // counts 0.
    for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}", at + 2)) ++count;
    return count;
}

// A CJK ideograph (U+4E00 to U+9FFF) somewhere in the UTF-8 text.
bool HasIdeograph(const std::string& text)
{
    // Three-byte sequences are looked for, hence the bound i + 2. For example U+4E2D is E4 B8 AD:
    // the lead byte lies in E4 to E9 and B8 & C0 is 80, the mark of a continuation byte. The casts
    // matter where char is signed, since E4 would otherwise compare as a negative number.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xE4 && lead <= 0xE9 && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) return true;
    }
    return false;
}

class DemoAnswers : public GeneratedEvent {
protected:
    static arhunt::EventConfig Configuration()
    {
        // Returned by value, because the record it is taken from is a temporary that ends with
        // this statement.
        return *ReadStrict<arhunt::ARConfigData>(AnswerText("EventConfig"), "EventConfig").result;
    }
    static std::vector<arhunt::ModelPosition> Positions()
    {
        return *ReadStrict<arhunt::EventDetailData>(AnswerText("queryEventArrangeInfo"), "queryEventArrangeInfo").result;
    }
};

TEST_F(DemoAnswers, EveryAnswerReadsAsItsRecordWithNoKeyUnknownOrLeftOut)
{
    // EventId() and EventFolder() take the first event found, so the other checks speak for the
    // whole output only if there is just one.
    ASSERT_EQ(eventIds.size(), 1u);
    ReadStrict<arhunt::EventLogInfo>(AnswerText("queryEventLogInfo"), "queryEventLogInfo");
    ReadStrict<arhunt::EventImageData>(AnswerText("arConfig"), "arConfig");
    ReadStrict<arhunt::EventDetailData>(AnswerText("queryEventArrangeInfo"), "queryEventArrangeInfo");
    const arhunt::EventConfig config = Configuration();
    EXPECT_EQ(std::to_string(config.id), EventId());

    // This file lies at the root of the event, outside the event's own folder, and reports through
    // `success` instead of `code` and `result`, so it is read with plain ReadRecord and not
    // compared key by key.
    arhunt::BulletListReturnData barrage;
    std::string error;
    EXPECT_TRUE(arhunt::ReadRecord(testing_support::ReadTextFile(Root() / "barrage.json"), barrage, &error)) << error;
    EXPECT_TRUE(barrage.success);
}

TEST_F(DemoAnswers, TheDemoUserHasPlaysLeftAndTheOtherNone)
{
    struct Case {
        const char* user;  // "" for everyone without an override
        int attendedTimes;
    };
    // With countTimes at 3, these attendedTimes leave 3 plays for everyone, 2 for "demo" and 0 for
    // "nochance".
    for (const Case c : {Case{"", 0}, Case{"demo", 1}, Case{"nochance", 3}}) {
        json answer = Answer("queryEventLogInfo");
        // The user's file is laid over the shared answer as a JSON merge patch: it replaces the
        // keys it names, keeps the others, and a null in it would delete a key. The merged text
        // then gets the strict reading too.
        if (*c.user) answer.merge_patch(Answer("queryEventLogInfo", c.user));
        const auto log = ReadStrict<arhunt::EventLogInfo>(answer.dump(), std::string("play log of ") + c.user);
        ASSERT_TRUE(log.result);
        EXPECT_EQ(log.result->attendedTimes, c.attendedTimes) << c.user;
        EXPECT_EQ(log.result->countTimes, 3) << c.user;
        EXPECT_GT(log.result->countDown, 10) << "the last ten seconds have their own format";
    }
}

TEST_F(DemoAnswers, EveryTextTheWindowsShowIsChineseWithItsPlaceholders)
{
    const arhunt::EventConfig config = Configuration();
    struct Shown {
        std::string where;
        std::optional<std::string> text;
        int placeholders;
    };
    std::vector<Shown> shown;
    // A reference into `config`, which has to stay alive as long as `view` is used.
    const auto& view = *config.arViewWindow;
    // The number is the exact count of "{}" the text must hold, so a placeholder too many fails
    // like one too few. The texts stay optional here so that a missing one is reported by its name
    // in the loop at the end.
    shown.insert(shown.end(), {{"tipDescription", view.tipDescription, 1},
                               {"tipDescriptionLast", view.tipDescriptionLast, 1},
                               {"topTitle", view.topTitle, 0},
                               {"leftButtonText", view.leftButtonText, 0},
                               {"rightButtonText", view.rightButtonText, 0},
                               {"timeUpText", view.timeUpText, 0},
                               {"leaveTimesTip", config.leaveTimesTip->content, 1},
                               {"leaveTreasureTip", config.leaveTreasureTip->content, 1},
                               {"scanTip", config.scanTip->content, 0},
                               {"joiningTip", config.joiningTip->content, 0},
                               {"guideDirectionTip", config.guideDirectionTip->content, 2},
                               {"exitTip.titleText", config.exitTip->titleText, 0},
                               {"exitTip.content", config.exitTip->content, 0},
                               {"noChanceTip.titleText", config.noChanceTip->titleText, 0},
                               {"noChanceTip.content", config.noChanceTip->content, 0},
                               {"noChanceTip.confirmText", config.noChanceTip->confirmText, 0}});
    const auto& words = *config.relativePosition;
    for (const auto* word : {&words.left, &words.right, &words.leftFront, &words.rightFront, &words.leftBack, &words.rightBack})
        shown.push_back({"relativePosition", *word, 0});
    ASSERT_GE(config.guideTip->size(), 3u) << "the search shows three guide tips in turn";
    for (const auto& tip : *config.guideTip) shown.push_back({"guideTip", tip.content, 0});
    ASSERT_EQ(config.timeOverTip->size(), 3u) << "one result variant for each way a round ends";
    for (const auto& over : *config.timeOverTip) {
        shown.insert(shown.end(), {{"timeOverTip.titleText", over.titleText, 0},
                                   {"timeOverTip.contentTop", over.contentTop, 1},
                                   {"timeOverTip.contentBottom", over.contentBottom, 0},
                                   {"timeOverTip.confirmText", over.confirmText, 0}});
    }
    ASSERT_FALSE(config.advertList->empty());
    for (const auto& advert : *config.advertList) shown.push_back({"advertList.content", advert.content, 0});
    // Positions() returns a temporary that lives only as long as this loop; `shown` keeps copies
    // of the strings.
    for (const auto& position : Positions()) {
        shown.push_back({"remark", position.patternEntity->remark, 0});
        shown.push_back({"promptWord", position.patternEntity->promptWord, 0});
    }
    for (const Shown& s : shown) {
        ASSERT_TRUE(s.text) << s.where;
        EXPECT_TRUE(HasIdeograph(*s.text)) << s.where << ": " << *s.text;
        EXPECT_EQ(Placeholders(*s.text), s.placeholders) << s.where << ": " << *s.text;
    }
}

TEST_F(DemoAnswers, EveryTipHasAColourOfFourChannelsAndEveryPanelPictureItsOwnTag)
{
    const arhunt::EventConfig config = Configuration();
    // These pointers lead into `config`, so it must outlive the loop over them.
    std::vector<const arhunt::TipPanel*> tips{&*config.scanTip, &*config.joiningTip, &*config.guideDirectionTip,
                                              &*config.findObjectTip, &*config.clickObjectTip};
    for (const auto& tip : *config.guideTip) tips.push_back(&tip);
    for (const auto* tip : tips) {
        // A tip without a colour becomes an empty stream, gives no pieces and fails below with a
        // count of 0 and the text "none".
        std::istringstream channels(tip->color.value_or(""));
        std::string channel;
        int count = 0;
        while (std::getline(channels, channel, ',')) {
            ++count;
            // A piece that does not start with a number makes stoi throw, which fails the test as
            // well.
            const int value = std::stoi(channel);
            EXPECT_TRUE(value >= 0 && value <= 255) << *tip->color;
        }
        EXPECT_EQ(count, 4) << tip->color.value_or("none");
    }

    // The panel pictures are stored by tag and the first to arrive wins: every tag must differ.
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> panels{
        {config.arViewWindow->tag, config.arViewWindow->firstTipImageUrl},
        {config.exitTip->tag, config.exitTip->imageUrl},
        {config.noChanceTip->tag, config.noChanceTip->imageUrl}};
    for (const auto& advert : *config.advertList) panels.emplace_back(advert.tag, advert.imageUrl);
    for (const auto& over : *config.timeOverTip) panels.emplace_back(over.tag, over.imageUrl);
    std::set<std::string> tags;
    for (const auto& [tag, url] : panels) {
        ASSERT_TRUE(tag && url);
        // insert().second is false when the set already holds the tag, so the second user of a tag
        // is the one reported.
        EXPECT_TRUE(tags.insert(*tag).second) << "tag used twice: " << *tag;
        EXPECT_EQ(url->rfind("{{server}}/files/", 0), 0u) << *url;
    }
}

TEST_F(DemoAnswers, TheArrangementPlacesDistinctModelsOnTheGridWithAwardSigns)
{
    const auto positions = Positions();
    ASSERT_GE(positions.size(), static_cast<std::size_t>(Configuration().countTreasure))
        << "enough models for a round to end early";
    // In the first three sets a repeat is a failure; `clickKinds` expects repeats and only gathers
    // which kinds occur.
    std::set<int> places;
    std::set<std::string> names, signs, clickKinds;
    for (const auto& position : positions) {
        // The digits are ring, row and direction: 215 gives ring 2, row 1, direction 5. 390 is
        // refused, for its row is 9 and its direction 0.
        const int ring = position.locationNum / 100, row = position.locationNum / 10 % 10, direction = position.locationNum % 10;
        EXPECT_TRUE(position.locationNum >= 100 && position.locationNum <= 999 && ring >= 1 && ring <= 3 && row >= 1 &&
                    row <= 3 && direction >= 1 && direction <= 8)
            << position.locationNum << " is not on the grid";
        EXPECT_TRUE(places.insert(position.locationNum).second) << position.locationNum << " used twice";
        // Fatal, because the lines below dereference all three.
        ASSERT_TRUE(position.patternEntity && position.patternEntity->name && position.patternSign);
        const auto& pattern = *position.patternEntity;
        EXPECT_TRUE(names.insert(*pattern.name).second) << *pattern.name;
        EXPECT_FALSE(position.patternSign->empty());
        EXPECT_TRUE(signs.insert(*position.patternSign).second) << *position.patternSign;
        EXPECT_GT(pattern.start, 0.0);
        EXPECT_GT(pattern.end, pattern.start) << "the far probe lies beyond the near one";
        const std::string click = pattern.clickAniName.value_or("");
        EXPECT_EQ(click.rfind("click_", 0), 0u) << click;
        clickKinds.insert(click);
    }
    EXPECT_TRUE(clickKinds.contains("click_hide")) << "some models dissolve after the tap";
    EXPECT_GE(clickKinds.size(), 2u) << "and some stay";
}

}  // namespace
