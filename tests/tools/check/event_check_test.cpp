/*
 * Tests the event checker on copies of a generated demo event. The untouched copy must pass; then
 * a table of faults drives one parameterised test, which plants a single fault in a fresh copy,
 * runs the check and looks for the finding expected. The remaining tests cover key names, a user
 * without plays left, and the text and JSON reports. Each test works on its own copy, so the
 * shared demo stays unchanged and the tests can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "check/report.h"
#include "check_fixture.h"
#include "pack/model_set.h"
#include "test_posters.h"

namespace {

using namespace check_tests;
using check::Severity;

class EventCheck : public content_tests::GeneratedEvent {
protected:
    // DemoCopy holds a TempDir and so can be neither copied nor moved; returning it works because
    // the object is built directly in the caller's variable. Naming it first and then returning it
    // would not compile.
    static DemoCopy Copy() { return DemoCopy(Root(), EventId()); }
};

// Streamed into most assertions, so that a failure prints the whole list of findings and not just
// a wrong number.
std::string Report(const check::Findings& findings)
{
    std::ostringstream text;
    check::WriteText(findings, text);
    return text.str();
}

// The extension selects the encoder. The bytes go into a std::string because DemoCopy::Write takes
// one.
std::string Jpeg(const cv::Mat& picture)
{
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", picture, bytes);
    return {bytes.begin(), bytes.end()};
}

TEST_F(EventCheck, TheDemoEventIsReady)
{
    // The copy is a temporary and its folder is gone after this statement; what follows looks at
    // the findings alone.
    const check::Findings findings = Copy().Check();
    EXPECT_EQ(findings.ExitStatus(), 0) << Report(findings);
    // Informational findings are expected even from a sound event: the three scores here and the
    // picture sizes below leave the exit status at 0.
    EXPECT_EQ(findings.OfKind("poster-score").size(), 3u) << Report(findings);
    EXPECT_FALSE(findings.OfKind("picture-size").empty());
    // Every model of the demo is revealed wherever the grid puts it.
    const auto reach = findings.OfKind("model-reach");
    // The count is checked as well as the severity, since the loop below would pass on an empty
    // list.
    EXPECT_EQ(reach.size(), 12u) << Report(findings);
    for (const auto& finding : reach) EXPECT_EQ(finding.severity, Severity::Info) << finding.message;
}

// A JPEG header declaring `width` x `height`, refused on its size before anything is decoded.
std::string JpegHeader(int width, int height)
{
    // The length is given because the literal contains a zero byte, at which a string built from
    // the bare literal would end. The same holds for the closing bytes below.
    std::string bytes("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
    // JPEG stores the height before the width, each as two bytes with the high one first: 3750 x
    // 5000 becomes 13 88 for the height 5000 and 0E A6 for the width 3750.
    for (const int value : {height, width}) {
        bytes += static_cast<char>(value >> 8);
        bytes += static_cast<char>(value & 0xFF);
    }
    return bytes + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
}

// One row of the table: how to damage the copy, and the finding that must come of it. `what` only
// labels the case in the test output.
struct Fault {
    const char* what;
    // Takes the copy as const because planting changes files on disk, not the DemoCopy object.
    std::function<void(const DemoCopy&)> plant;
    const char* kind;
    Severity severity;
    const char* key;  // a part of the finding's key or message that places it
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the same
// namespace as Fault. It makes a failing case print its description instead of raw bytes.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

// The fixture comes from EventCheck, with its Copy(), and only the parameter from the interface;
// the TestWithParam shorthand would bring in a second test base class.
class PlantedFault : public EventCheck, public ::testing::WithParamInterface<Fault> {};

// Each row must raise its own finding and nothing more severe, as the test also compares the exit
// status. Indices such as result[8] count through the demo's answers, so the edit and the expected
// key have to change together. For example, countTreasure is set to 13 because the demo yields
// twelve model-reach findings, and one find more than that has to give count-mismatch.
const std::vector<Fault> kFaults = {
    {"an answer that is not JSON", [](const DemoCopy& c) { DemoCopy::Write(c.Answer("queryEventLogInfo"), "{\"code\": 200,"); },
     "answer-unreadable", Severity::Error, ""},
    {"a value of the wrong type", [](const DemoCopy& c) { c.Edit("queryEventLogInfo", [](json& a) { a["result"]["countTimes"] = "3"; }); },
     "answer-unreadable", Severity::Error, "result.countTimes"},
    {"an answer without result", [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a.erase("result"); }); },
     "answer-unreadable", Severity::Error, "result"},
    {"a code the module asks again for", [](const DemoCopy& c) { c.Edit("arConfig", [](json& a) { a["code"] = 500; }); },
     "answer-code", Severity::Error, "code"},
    {"a refusal", [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["code"] = 7203; }); },
     "answer-refused", Severity::Error, "code"},
    {"a missing answer", [](const DemoCopy& c) { fs::remove(c.Answer("arConfig")); }, "answer-unreachable", Severity::Error, "arConfig"},
    {"a misspelt key", [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["countTreasur"] = 3; }); },
     "answer-unknown-key", Severity::Warning, "result.countTreasur"},
    {"a trigger picture that is not there",
     [](const DemoCopy& c) { c.Edit("arConfig", [](json& a) { a["result"]["arEventTriggerImageList"][0]["triggerUrl"] = "{{server}}/files/posters/none.jpg"; }); },
     "picture-unreachable", Severity::Error, "arEventTriggerImageList[0].triggerUrl"},
    {"a picture that does not decode",
     [](const DemoCopy& c) { DemoCopy::Write(c.Root() / "files" / "panels" / "no_chance.png", "\x89PNG\r\n\x1a\n garbage"); },
     "picture-undecodable", Severity::Error, "noChanceTip.imageUrl"},
    {"a picture too large to hold",
     [](const DemoCopy& c) {
         // A PNG header of 10000 x 10000 pixels, refused before any decoding.
         DemoCopy::Write(c.Root() / "files" / "panels" / "exit_door.png",
                         std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x27\x10\0\0\x27\x10\x08\x02\0\0\0", 29));
     },
     "picture-size", Severity::Error, "exitTip.imageUrl"},
    {"a trigger picture larger than the runtime decodes (3750 x 5000)",
     [](const DemoCopy& c) { DemoCopy::Write(c.Root() / "files" / "posters" / "poster_forest.jpg", JpegHeader(3750, 5000)); },
     "picture-size", Severity::Error, "arEventTriggerImageList[0].triggerUrl"},
    {"a path the server refuses to serve",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["exitTip"]["imageUrl"] = "{{server}}/files/panels//exit_door.png"; }); },
     "picture-unreachable", Severity::Error, "exitTip.imageUrl"},
    {"a model no scan probe reaches",
     [](const DemoCopy& c) {
         // Both bounds move together, so that the whole range from 4.0 to 5.0 lies out of reach.
         // That is an error, while the partly reachable range in the next entry is only a warning.
         c.Edit("queryEventArrangeInfo", [](json& a) {
             a["result"][8]["patternEntity"]["start"] = 4.0;
             a["result"][8]["patternEntity"]["end"] = 5.0;
         });
     },
     "model-unreachable", Severity::Error, "result[8].patternEntity"},
    {"a model the probes reach only at some of its points",
     [](const DemoCopy& c) {
         // The kind stays model-reach, which the sound demo reports too, as Info. Only the
         // severity, raised to Warning for this one model, tells the fault from the normal case.
         c.Edit("queryEventArrangeInfo", [](json& a) {
             a["result"][8]["patternEntity"]["start"] = 0.5;
             a["result"][8]["patternEntity"]["end"] = 1.2;
         });
     },
     "model-reach", Severity::Warning, "result[8].patternEntity"},
    {"an address outside the event directory",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["advertList"][0]["imageUrl"] = "https://elsewhere.example/a.png"; }); },
     "url-not-checked", Severity::Warning, "advertList[0].imageUrl"},
    {"an address that climbs out of files/",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["advertList"][0]["imageUrl"] = "{{server}}/files/../barrage.json"; }); },
     "picture-unreachable", Severity::Error, "advertList[0].imageUrl"},
    {"a flat trigger picture",
     [](const DemoCopy& c) { DemoCopy::Write(c.Root() / "files" / "posters" / "poster_ocean.jpg", Jpeg(Gradient(768, 1024))); },
     "poster-refused", Severity::Error, "poster_ocean"},
    {"a repetitive trigger picture",
     [](const DemoCopy& c) { DemoCopy::Write(c.Root() / "files" / "posters" / "poster_city.jpg", Jpeg(Checkerboard(768, 1024, 48))); },
     "poster-weak", Severity::Warning, "poster_city"},
    {"a trigger image without address",
     [](const DemoCopy& c) { c.Edit("arConfig", [](json& a) { a["result"]["arEventTriggerImageList"][1]["triggerUrl"] = ""; }); },
     "trigger-missing", Severity::Error, "arEventTriggerImageList[1].triggerUrl"},
    {"two trigger images of one name",
     [](const DemoCopy& c) {
         c.Edit("arConfig", [](json& a) {
             // The reference is essential: with a plain auto the name would be changed in a copy
             // of the list, and the answer would be written back without the fault.
             auto& list = a["result"]["arEventTriggerImageList"];
             list[1]["imageName"] = list[0]["imageName"];
         });
     },
     "trigger-name-repeated", Severity::Warning, "arEventTriggerImageList[1].imageName"},
    {"an empty arrangement", [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"] = json::array(); }); },
     "arrangement-empty", Severity::Error, "result"},
    {"a model without pattern", [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][3].erase("patternEntity"); }); },
     "pattern-missing", Severity::Error, "result[3].patternEntity.name"},
    {"no direction tip", [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"].erase("guideDirectionTip"); }); },
     "text-missing", Severity::Warning, "guideDirectionTip"},
    {"a bundle that is not there",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][0]["patternEntity"]["androidUploadUrl"] = "{{server}}/files/models/None"; }); },
     "bundle-unreachable", Severity::Error, "RubyBox"},
    {"a bundle that is not a zip",
     [](const DemoCopy& c) { DemoCopy::Write(c.Root() / "files" / "models" / "RubyBox", "not a zip"); },
     "bundle-unloadable", Severity::Error, "RubyBox"},
    {"a bundle without the pattern's template",
     [](const DemoCopy& c) { fs::copy_file(c.Root() / "files" / "models" / "AmberOrb", c.Root() / "files" / "models" / "RubyBox", fs::copy_options::overwrite_existing); },
     "bundle-no-template", Severity::Error, "RubyBox"},
    {"a model without a click animation",
     [](const DemoCopy& c) {
         // The bundle is written under the name RubyBox among the demo's models, so the
         // arrangement refers to it without an edit. It has a sound but no animator and therefore
         // no click clip. Its bytes may no longer fit the digest in the arrangement, but a
         // bundle-version finding is a warning as well and leaves the verdict as it is.
         pack::ModelSpec model;
         model.name = "RubyBox";
         model.animator = false;
         model.sound = "chime";
         pack::WriteModelBundle(model, c.Root() / "files" / "models", false);
     },
     "bundle-no-click-clip", Severity::Warning, "RubyBox"},
    {"a click clip that ends before the tap's report",
     [](const DemoCopy& c) {
         // Here the animator keeps its default and only the clip's length is cut to 0.8. A clip
         // that is too short is reported under the same kind as one that is absent.
         pack::ModelSpec model;
         model.name = "RubyBox";
         model.clickLength = 0.8f;
         model.sound = "chime";
         pack::WriteModelBundle(model, c.Root() / "files" / "models", false);
     },
     "bundle-no-click-clip", Severity::Warning, "RubyBox"},
    {"a click sound the bundle lacks",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][0]["patternEntity"]["clickMusic"] = "gong"; }); },
     "bundle-no-sound", Severity::Warning, "RubyBox"},
    {"a bundle whose version is not its digest",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][0]["patternEntity"]["androidMd5Sign"] = std::string(32, '0'); }); },
     "bundle-version", Severity::Warning, "result[0].patternEntity.androidMd5Sign"},
    {"one pattern name with two bundles",
     [](const DemoCopy& c) {
         // Only the name is copied, so the two entries keep their own bundles under one name.
         // Copying the whole patternEntity, as the entry for two locations sharing one pattern
         // does, is no conflict and gives an Info finding.
         c.Edit("queryEventArrangeInfo", [](json& a) {
             a["result"][1]["patternEntity"]["name"] = a["result"][0]["patternEntity"]["name"];
         });
     },
     "pattern-conflict", Severity::Warning, "result[1].patternEntity"},
    {"a location outside the grid (row 4)",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][0]["locationNum"] = 141; }); },
     "location-outside-grid", Severity::Error, "result[0].locationNum"},
    {"a location of four digits",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][2]["locationNum"] = 1211; }); },
     "location-outside-grid", Severity::Error, "result[2].locationNum"},
    {"a location used twice",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][1]["locationNum"] = a["result"][0]["locationNum"]; }); },
     "location-repeated", Severity::Warning, "result[1].locationNum"},
    {"two locations sharing one pattern",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][1]["patternEntity"] = a["result"][0]["patternEntity"]; }); },
     "pattern-shared", Severity::Info, "RubyBox"},
    {"a click name that does not dissolve",
     [](const DemoCopy& c) { c.Edit("queryEventArrangeInfo", [](json& a) { a["result"][0]["patternEntity"]["clickAniName"] = "click-hide"; }); },
     "click-name", Severity::Warning, "clickAniName"},
    {"a timer text without its \"{}\"",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["arViewWindow"]["tipDescription"] = "剩餘時間秒"; }); },
     "text-placeholders", Severity::Warning, "arViewWindow.tipDescription"},
    {"a direction tip with one \"{}\"",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["guideDirectionTip"]["content"] = "寶物在你的{}"; }); },
     "text-placeholders", Severity::Warning, "guideDirectionTip.content"},
    {"a tip with a \"{}\" nobody fills",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["scanTip"]["content"] = "請掃描海報 {}"; }); },
     "text-placeholders", Severity::Warning, "scanTip.content"},
    {"a colour of three numbers",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["scanTip"]["color"] = "66,66,66"; }); },
     "colour-unparsable", Severity::Warning, "scanTip.color"},
    {"a colour out of range",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["guideTip"][0]["color"] = "300,0,0,255"; }); },
     "colour-unparsable", Severity::Warning, "guideTip[0].color"},
    {"more finds than models",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["countTreasure"] = 13; }); },
     "count-mismatch", Severity::Warning, "countTreasure"},
    {"a panel without picture",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["exitTip"].erase("imageUrl"); }); },
     "picture-missing", Severity::Warning, "exitTip"},
    {"two panels sharing a tag",
     [](const DemoCopy& c) { c.Edit("EventConfig", [](json& a) { a["result"]["noChanceTip"]["tag"] = a["result"]["exitTip"]["tag"]; }); },
     "panel-tag-repeated", Severity::Warning, "exitTip.tag"},
};

// Runs once for each row of kFaults: plants the fault, checks the copy, then asks for the kind,
// for the place and severity, and for the overall verdict.
TEST_P(PlantedFault, IsFoundAndNamed)
{
    const Fault& fault = GetParam();
    const DemoCopy copy = Copy();
    fault.plant(copy);
    const check::Findings findings = copy.Check();
    const auto found = findings.OfKind(fault.kind);
    // Stops the case here, since there would be nothing to search for the place below.
    ASSERT_FALSE(found.empty()) << Report(findings);
    // One finding has to satisfy both conditions. The kind alone proves little, because a kind
    // such as model-reach also appears for the untouched demo. Place, key and message are joined
    // with blanks, so the expected text may stand in any of the three.
    const bool placed = std::any_of(found.begin(), found.end(), [&](const check::Finding& f) {
        return f.severity == fault.severity && (f.place + " " + f.key + " " + f.message).find(fault.key) != std::string::npos;
    });
    // The comparison after this relies on the number behind each Severity being the exit status of
    // a report whose worst finding has it. A warning, for instance, must give 1, as the JSON test
    // also expects.
    EXPECT_TRUE(placed) << Report(findings);
    // The one fault decides the verdict: nothing else turns worse.
    EXPECT_EQ(findings.ExitStatus(), static_cast<int>(fault.severity)) << Report(findings);
}

// The cases are numbered from 0 in table order, so a row inserted in the middle renumbers those
// after it; a filter that picks a case by number then runs another one.
INSTANTIATE_TEST_SUITE_P(OneAtATime, PlantedFault, ::testing::ValuesIn(kFaults));

// Sets known keys to null or to unusual values in three answers and adds two keys that differ from
// known ones only in spelling. Only those two may be reported.
TEST_F(EventCheck, KeysTheModuleReadsAreNeverUnknownWhateverTheirValues)
{
    const DemoCopy copy = Copy();
    copy.Edit("EventConfig", [](json& a) {
        a["result"]["awardPattern"] = nullptr;
        a["result"]["findObjectTip"] = nullptr;
        // Of these three keys only "colour" is unknown; the answers spell it "color". The null tag
        // must not count as unknown.
        a["result"]["clickObjectTip"] = {{"tag", nullptr}, {"content", "x"}, {"colour", "1,1,1,1"}};
    });
    copy.Edit("queryEventLogInfo", [](json& a) {
        a["result"]["eventConfig"] = {{"scanTip", nullptr}, {"countTreasure", 3}, {"exitTip", {{"cancelText", "否"}}}};
        // json::array makes the outer level a list, here with one object of three keys.
        // "triggerURL" differs from the known "triggerUrl" in case alone, so the comparison of
        // keys has to be case-sensitive.
        a["result"]["triggerUrlVos"] = json::array({{{"imageName", "a"}, {"triggerUrl", nullptr}, {"triggerURL", "b"}}});
    });
    copy.Edit("queryEventArrangeInfo", [](json& a) {
        // Null in one model and a partly filled object in another: neither the award keys nor the
        // names inside the object may be reported.
        a["result"][0]["wdiamondAwardItem"] = nullptr;
        a["result"][1]["couponAwardItem"] = {{"picture", nullptr}, {"endDate", "2026-12-31"}};
    });
    std::vector<std::string> unknown;
    for (const auto& finding : copy.Check().OfKind("answer-unknown-key")) unknown.push_back(finding.key);
    // The matcher accepts any order but no extra element, so a known key wrongly reported fails
    // the test just as a missed misspelling does.
    EXPECT_THAT(unknown, ::testing::UnorderedElementsAre("result.clickObjectTip.colour", "result.triggerUrlVos[0].triggerURL"));
}

// Passes a user's name to the check, which makes the source answer for that user. Having no plays
// left is a state of the user and not a fault of the event, so it is mentioned while the exit
// status stays 0.
TEST_F(EventCheck, AUserWithoutPlaysLeftIsSaidAndOverridesAreLaidOver)
{
    const check::Findings findings = Copy().Check("nochance");
    const auto said = findings.OfKind("no-plays-left");
    // Has to stop the test on failure, because the next line reads said[0].
    ASSERT_EQ(said.size(), 1u) << Report(findings);
    EXPECT_NE(said[0].message.find("3 of 3"), std::string::npos);
    EXPECT_EQ(findings.ExitStatus(), 0);
}

// An answer's message is foreign text and may contain line breaks. The report must turn them into
// blanks, or a message could add a line that looks like a finding of its own.
TEST_F(EventCheck, TheTextReportKeepsEachFindingOnOneLine)
{
    const DemoCopy copy = Copy();
    copy.Edit("queryEventLogInfo", [](json& a) {
        // 7203 is the code the fault table uses for a refusal; with it the answer's message is
        // carried into the report.
        a["code"] = 7203;
        a["message"] = "活動已結束\nerror forged-line";
    });
    const std::string text = Report(copy.Check());
    EXPECT_NE(text.find("活動已結束 error forged-line"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nerror forged-line"), std::string::npos) << text;
    // The leading line break requires the summary to start its line. It also fixes the singular "1
    // error" next to the plural "0 warnings"; the text after the last comma is left open.
    EXPECT_NE(text.find("\n1 error, 0 warnings, "), std::string::npos) << text;
}

// Writes the findings as JSON, parses the text again and compares it with the findings in memory,
// so the output must be valid JSON as well as complete.
TEST_F(EventCheck, TheJsonReportHoldsEveryFindingAndTheVerdict)
{
    const DemoCopy copy = Copy();
    // The unreadable colour is the one warning in this copy, hence the 1 for both the exit status
    // and the warning count below.
    copy.Edit("EventConfig", [](json& a) { a["result"]["scanTip"]["color"] = "red"; });
    const check::Findings findings = copy.Check();
    std::ostringstream out;
    check::WriteJson(findings, out);
    const json report = json::parse(out.str());
    EXPECT_EQ(report["exitStatus"], 1);
    EXPECT_EQ(report["warnings"], 1);
    // Compared with all findings, informational ones included, so a report that listed only
    // warnings and errors would fail.
    ASSERT_EQ(report["findings"].size(), findings.all().size());
    const auto colour = std::find_if(report["findings"].begin(), report["findings"].end(),
                                     [](const json& f) { return f["kind"] == "colour-unparsable"; });
    // Must hold before the iterator is dereferenced below, where the end iterator would be
    // invalid.
    ASSERT_NE(colour, report["findings"].end());
    EXPECT_EQ((*colour)["severity"], "warning");
    EXPECT_EQ((*colour)["key"], "result.scanTip.color");
    // The place is the full path of the damaged answer file inside this copy, which is why the
    // copy is kept in a variable here.
    EXPECT_EQ((*colour)["place"], copy.Answer("EventConfig").string());
}

}  // namespace
