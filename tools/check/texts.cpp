/*
 * Checks the texts, colours and picture tags of an event configuration against what the windows do
 * with them, and reports mismatches as warnings. CheckTexts runs three separate passes that share
 * nothing but the findings: templates that take values, tips with their colours, and panels that
 * show a picture. The first two meet in CheckTemplate, which compares the number of "{}" in a text
 * with the number of values filled in. Splitting and colour parsing are the module's own, so a
 * text is read here as the windows read it.
 */
#include "check/texts.h"

#include <map>

#include "module/ui/windows/window_text.h"

namespace check {

namespace {

// Splitting leaves one piece more than there are marks: "a {} b {} c" falls into three pieces, so
// the result is 2.
int Placeholders(const std::string& text)
{
    return static_cast<int>(arhunt::window_text::Split(text, "{}").size()) - 1;
}

// What a template does with a different number of "{}" than its values.
struct Template {
    std::string key;
    // Points into a configuration or a local that must outlive the CheckTemplate call; the pointer
    // itself is never null, while the optional behind it may be empty.
    const std::optional<std::string>* text;
    int values;
    const char* use;
};

void CheckTemplate(const Template& entry, const std::string& place, Findings& findings)
{
    // A missing text matters where a value was to be shown in it; with no values it passes
    // silently. A text that is present but empty goes on to the count below.
    if (!entry.text->has_value()) {
        if (entry.values > 0)
            findings.Add(Severity::Warning, "text-missing", place, entry.key, std::string("no text: ") + entry.use + " shows nothing");
        return;
    }
    const int found = Placeholders(**entry.text);
    if (found == entry.values) return;
    // Matches the keys of both timer texts, tipDescription and tipDescriptionLast, which do not
    // get the allowance for repeated marks. With one value and two marks, the plays-left line
    // passes and the search timer is warned about.
    const bool timer = entry.key.find("tipDescription") != std::string::npos;
    // Templates whose every "{}" takes the same number are fine with more than one.
    if (entry.values == 1 && found > 1 && !timer) return;
    std::string message = std::to_string(found) + " \"{}\" where " + entry.use + " fills " + std::to_string(entry.values) + ": ";
    // Too few marks is the same fault for any template: two values and one "{}" lose a value. Too
    // many reads differently for the timers than for the rest.
    if (found < entry.values) message += "a value has no place and is left out";
    else if (timer) message += "the text after the second \"{}\" is never shown";
    else message += "a \"{}\" without a value is shown as it stands";
    findings.Add(Severity::Warning, "text-placeholders", place, entry.key, message);
}

void CheckColour(const arhunt::TipPanel& tip, const std::string& key, const std::string& place, Findings& findings)
{
    const std::string colour = tip.color.value_or("");
    // A missing colour is parsed like a written one, so it is reported too if it does not parse.
    const auto parsed = arhunt::window_text::ParseColor255(colour);
    if (!parsed) {
        findings.Add(Severity::Warning, "colour-unparsable", place, key + ".color",
                     "\"" + colour + "\" is not four numbers \"r,g,b,a\": the tip keeps the colour it had before");
        return;
    }
    // The parsed parts are compared on a scale of 0 to 1, though the message speaks of the 0 to
    // 255 of the text. The first part out of range ends the check, so a tip gets at most one
    // colour finding.
    for (int i = 0; i < 4; ++i)
        if ((*parsed)[i] < 0.0f || (*parsed)[i] > 1.0f) {
            findings.Add(Severity::Warning, "colour-unparsable", place, key + ".color",
                         "\"" + colour + "\" has a number outside 0 to 255");
            return;
        }
}

// The tips the windows show with their colours, and the values each fills in.
void CheckTips(const arhunt::EventConfig& c, const std::string& place, Findings& findings)
{
    // Holds pointers into the configuration, not copies; they stay valid because it is neither
    // changed nor destroyed during the call.
    std::vector<std::pair<std::string, const arhunt::TipPanel*>> tips;
    if (c.scanTip) tips.emplace_back("result.scanTip", &*c.scanTip);
    if (c.joiningTip) tips.emplace_back("result.joiningTip", &*c.joiningTip);
    if (c.findObjectTip) tips.emplace_back("result.findObjectTip", &*c.findObjectTip);
    if (c.clickObjectTip) tips.emplace_back("result.clickObjectTip", &*c.clickObjectTip);
    for (std::size_t i = 0; c.guideTip && i < c.guideTip->size(); ++i)
        tips.emplace_back("result.guideTip[" + std::to_string(i) + "]", &(*c.guideTip)[i]);
    for (const auto& [key, tip] : tips) {
        // These tips take no values, so any "{}" in them is reported, while a missing content is
        // not.
        CheckTemplate({key + ".content", &tip->content, 0, "the tip"}, place, findings);
        CheckColour(*tip, key, place, findings);
    }
    // Kept out of the list above because it takes two values, and because its absence is itself
    // worth a warning; the other tips may be absent without one.
    if (c.guideDirectionTip) {
        CheckTemplate({"result.guideDirectionTip.content", &c.guideDirectionTip->content, 2,
                       "the direction tip (the quarter word, then the side word)"},
                      place, findings);
        CheckColour(*c.guideDirectionTip, "result.guideDirectionTip", place, findings);
    } else {
        findings.Add(Severity::Warning, "text-missing", place, "result.guideDirectionTip", "no direction tip: the pointer's words are never shown");
    }
}

void CheckTemplates(const arhunt::EventConfig& c, const std::string& place, Findings& findings)
{
    // Stands in for the content of an absent tip, so that the tip is reported as a missing text
    // just like one without content. Static, so that its address stays valid.
    static const std::optional<std::string> none;
    // A named copy, since the templates below point into it; an absent window is judged as a
    // default one.
    const arhunt::ArViewWindow view = c.arViewWindow.value_or(arhunt::ArViewWindow{});
    CheckTemplate({"result.arViewWindow.tipDescription", &view.tipDescription, 1, "the search timer"}, place, findings);
    CheckTemplate({"result.arViewWindow.tipDescriptionLast", &view.tipDescriptionLast, 1, "the timer's last ten seconds"},
                  place, findings);
    CheckTemplate({"result.leaveTimesTip.content", c.leaveTimesTip ? &c.leaveTimesTip->content : &none, 1, "the plays-left line"},
                  place, findings);
    CheckTemplate({"result.leaveTreasureTip.content", c.leaveTreasureTip ? &c.leaveTreasureTip->content : &none, 1,
                   "the finds-left line"},
                  place, findings);
    // The condition tests the list before its size, so an absent list simply ends the loop.
    for (std::size_t i = 0; c.timeOverTip && i < c.timeOverTip->size(); ++i) {
        const std::string key = "result.timeOverTip[" + std::to_string(i) + "]";
        CheckTemplate({key + ".contentTop", &(*c.timeOverTip)[i].contentTop, 1, "the result window (the number of finds)"}, place,
                      findings);
        CheckTemplate({key + ".contentBottom", &(*c.timeOverTip)[i].contentBottom, 0, "the result window"}, place, findings);
    }
}

// The first picture stored under a tag wins; the dialogs and the first tip show the picture of
// their own tag.
void CheckPanelTags(const arhunt::EventConfig& c, const std::string& place, Findings& findings)
{
    std::map<std::string, std::string> firstKeyOfTag;
    // Handles one panel and remembers which key first used its tag. A panel without a picture
    // address returns before its tag is noted, so it can neither claim a tag nor clash over one.
    const auto note = [&](const std::string& key, const std::optional<std::string>& tag, const std::optional<std::string>& url) {
        if (url.value_or("").empty()) {
            findings.Add(Severity::Warning, "picture-missing", place, key,
                         "no picture address: this panel shows no picture");
            return;
        }
        // emplace leaves an existing entry alone, so every later clash names the first holder: if
        // adverts 0, 2 and 3 share a tag, the findings for 2 and 3 both point to advert 0. Panels
        // without a tag are compared with one another as well.
        const auto [at, added] = firstKeyOfTag.emplace(tag.value_or(""), key);
        if (!added)
            findings.Add(Severity::Warning, "panel-tag-repeated", place, key + ".tag",
                         "the tag \"" + tag.value_or("") + "\" is also " + at->second +
                             "'s: the first picture to arrive is shown for both");
    };
    // The order of these calls decides which panel counts as the first holder of a tag: adverts,
    // then result variants, then the first tip and the two dialogs.
    for (std::size_t i = 0; c.advertList && i < c.advertList->size(); ++i)
        note("result.advertList[" + std::to_string(i) + "]", (*c.advertList)[i].tag, (*c.advertList)[i].imageUrl);
    for (std::size_t i = 0; c.timeOverTip && i < c.timeOverTip->size(); ++i)
        note("result.timeOverTip[" + std::to_string(i) + "]", (*c.timeOverTip)[i].tag, (*c.timeOverTip)[i].imageUrl);
    // Absent windows and dialogs are replaced by default ones rather than skipped, so their panels
    // go through the same picture test.
    const arhunt::ArViewWindow view = c.arViewWindow.value_or(arhunt::ArViewWindow{});
    note("result.arViewWindow", view.tag, view.firstTipImageUrl);
    const arhunt::NoChanceTip noChance = c.noChanceTip.value_or(arhunt::NoChanceTip{});
    note("result.noChanceTip", noChance.tag, noChance.imageUrl);
    const arhunt::ExitTip exit = c.exitTip.value_or(arhunt::ExitTip{});
    note("result.exitTip", exit.tag, exit.imageUrl);
}

}  // namespace

void CheckTexts(const arhunt::EventConfig& configuration, const std::string& place, Findings& findings)
{
    CheckTemplates(configuration, place, findings);
    CheckTips(configuration, place, findings);
    CheckPanelTags(configuration, place, findings);
}

}  // namespace check
