/*
 * Judges answers that have already been read, without fetching a file: location numbers, pattern
 * names, click names, counts and the trigger-image list. The three public checks are independent
 * of one another, write what they see into the caller's findings and return nothing. They share
 * one position grid, which is built on first use and decides both whether a location number exists
 * and how many models a round can place. Repeats are found with maps that remember the first index
 * of a value, so each finding sits on the later entry and names the first one.
 */
#include "check/arrangement.h"

#include <map>
#include <set>

#include "module/net/cache_file_name.h"
#include "module/play/position_grid.h"
#include "module/ui/windows/window_text.h"

namespace check {

namespace {

}  // namespace

const arhunt::PositionGrid& Grid()
{
    // Built by the first call and kept for the whole run. The fixed seed keeps the offsets from
    // changing between runs, so a point shown for a location stays comparable.
    static const arhunt::PositionGrid grid = [] {
        arhunt::PositionGrid built;
        std::mt19937 random(1);
        arhunt::BuildPositionGrid(built, random);
        return built;
    }();
    return grid;
}

namespace {

std::string Entry(std::size_t index) { return "result[" + std::to_string(index) + "]"; }

// Warns about a name that contains "hide" but does not trigger the dissolve. "click_hide" splits
// into "click" and "hide" and passes; "hide_click" and "click_Hide" are reported, since the second
// piece must match exactly, case included. A name without "hide", or no name, says nothing.
void CheckClickName(const arhunt::PatternEntity& pattern, const std::string& key, const std::string& place, Findings& findings)
{
    const std::string name = pattern.clickAniName.value_or("");
    const auto pieces = arhunt::window_text::Split(name, "_");
    const bool dissolves = pieces.size() >= 2 && pieces[1] == "hide";
    std::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold in non-ASCII names.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!dissolves && lower.find("hide") != std::string::npos)
        findings.Add(Severity::Warning, "click-name", place, key + ".patternEntity.clickAniName",
                     "\"" + name + "\" does not make the model dissolve when tapped: only a second \"_\"-separated piece "
                     "exactly \"hide\" does (\"click_hide\")");
}

// The location numbers the grid holds, each placed once: what a round can place.
int PlaceableModels(const std::vector<arhunt::ModelPosition>& arrangement)
{
    // A set, so entries sharing a location count once: locations 111, 111 and 238 give 2.
    std::set<int> placed;
    for (const auto& position : arrangement)
        if (Grid().contains(position.locationNum)) placed.insert(position.locationNum);
    return static_cast<int>(placed.size());
}

}  // namespace

void CheckArrangement(const std::vector<arhunt::ModelPosition>& arrangement, const std::string& place, Findings& findings)
{
    if (arrangement.empty())
        findings.Add(Severity::Error, "arrangement-empty", place, "result", "no models: a play has nothing to find");
    // Holds locations on the grid only, so a repeated number outside it gets the outside-grid
    // error on each entry and no repeat warning.
    std::map<int, std::size_t> firstAt;
    std::map<std::string, std::vector<int>> locationsOfPattern;
    std::map<std::string, std::size_t> firstOfPattern;
    for (std::size_t i = 0; i < arrangement.size(); ++i) {
        const arhunt::ModelPosition& position = arrangement[i];
        const std::string key = Entry(i);
        if (!Grid().contains(position.locationNum)) {
            // For example, 238 reads as ring 2, height row 3, direction 8, while 419 fails on its
            // ring and its direction.
            findings.Add(Severity::Error, "location-outside-grid", place, key + ".locationNum",
                         std::to_string(position.locationNum) +
                             " is not on the grid (three digits: ring 1-3, height row 1-3, direction 1-8): the model is never placed");
        } else if (const auto [at, added] = firstAt.emplace(position.locationNum, i); !added) {
            // emplace leaves an existing entry alone, so `at` still points to the first user of
            // the location. With three entries at 111, the second and the third both name
            // result[0].
            findings.Add(Severity::Warning, "location-repeated", place, key + ".locationNum",
                         std::to_string(position.locationNum) + " is also " + Entry(at->second) +
                             "'s: only the first model loaded there is placed");
        }
        // Comes after the location check, so one entry can get both a location and a pattern
        // finding. An absent name and an empty one are treated alike, and past this test the name
        // can be dereferenced.
        if (!position.patternEntity || position.patternEntity->name.value_or("").empty()) {
            findings.Add(Severity::Error, "pattern-missing", place, key + ".patternEntity.name",
                         "no pattern name: the model has no template to load");
            continue;
        }
        const arhunt::PatternEntity& pattern = *position.patternEntity;
        locationsOfPattern[*pattern.name].push_back(position.locationNum);
        // Each later entry is compared with the first of its name, not with the one before it. The
        // fields are optionals, so an absent address differs from an empty one, while two absent
        // ones are equal.
        if (const auto [at, added] = firstOfPattern.emplace(*pattern.name, i); !added) {
            const arhunt::PatternEntity& first = *arrangement[at->second].patternEntity;
            if (first.androidUploadUrl != pattern.androidUploadUrl || first.androidMd5Sign != pattern.androidMd5Sign)
                findings.Add(Severity::Warning, "pattern-conflict", place, key + ".patternEntity",
                             "the pattern \"" + *pattern.name + "\" comes with another bundle address or version than in " +
                                 Entry(at->second) + ": the cache keeps one bundle of a name, so one of them is shown for both");
        }
        CheckClickName(*position.patternEntity, key, place, findings);
    }
    // Runs after the loop because it needs the full list of locations per pattern. The map makes
    // the findings come out in order of name, and a location used twice by a pattern is listed
    // twice.
    for (const auto& [name, locations] : locationsOfPattern) {
        if (locations.size() < 2) continue;
        std::string where;
        for (int location : locations) where += (where.empty() ? "" : ", ") + std::to_string(location);
        findings.Add(Severity::Info, "pattern-shared", place, "result", "the pattern \"" + name + "\" stands at " + where +
                                                                            ": one bundle serves them all");
    }
}

// Takes whichever answers were read. The play log is checked on its own, the comparison of the two
// treasure counts needs the configuration as well, and the last check needs the configuration and
// the arrangement.
void CheckCounts(const EventAnswers& answers, const EventSource& source, Findings& findings)
{
    const std::string configPlace = source.AnswerPlace(AnswerKind::Configuration);
    const std::string logPlace = source.AnswerPlace(AnswerKind::PlayLog);
    if (answers.playLog) {
        const arhunt::InfoData& log = *answers.playLog;
        // Tested first because with an allowance of 0 the next condition would hold as well, and 0
        // of 0 plays would be reported as used up. With an allowance of 3, the note comes from the
        // third attended play on.
        if (log.countTimes <= 0)
            findings.Add(Severity::Warning, "count-mismatch", logPlace, "result.countTimes",
                         std::to_string(log.countTimes) + " plays a day: nobody can play");
        else if (log.attendedTimes >= log.countTimes)
            findings.Add(Severity::Info, "no-plays-left", logPlace, "result.attendedTimes",
                         "this user has made " + std::to_string(log.attendedTimes) + " of " + std::to_string(log.countTimes) +
                             " plays today: the no-chance dialog opens");
        if (log.countDown <= 0)
            findings.Add(Severity::Warning, "count-mismatch", logPlace, "result.countDown",
                         std::to_string(log.countDown) + " seconds a play: the round ends as it starts");
        // A count of 0 in the play log is not compared. The finding is mere information, since the
        // log's number is not the one used.
        if (answers.configuration && log.countTreasure != 0 && log.countTreasure != answers.configuration->countTreasure)
            findings.Add(Severity::Info, "count-mismatch", logPlace, "result.countTreasure",
                         std::to_string(log.countTreasure) + " here, " + std::to_string(answers.configuration->countTreasure) +
                             " in the configuration: the configuration's count is the one used");
    }
    if (!answers.configuration) return;
    const int needed = answers.configuration->countTreasure;
    // The comparison with the placeable models says nothing about such a count, because their
    // number is never below zero.
    if (needed <= 0) {
        findings.Add(Severity::Warning, "count-mismatch", configPlace, "result.countTreasure",
                     std::to_string(needed) + " finds: a round never ends early and runs until the countdown ends");
        return;
    }
    if (!answers.arrangement) return;
    const int placeable = PlaceableModels(*answers.arrangement);
    // Entries are not simply counted. If 5 finds are needed and there are 6 entries, of which two
    // share a location and one is off the grid, 4 can be placed and the warning is given.
    if (placeable < needed)
        findings.Add(Severity::Warning, "count-mismatch", configPlace, "result.countTreasure",
                     std::to_string(needed) + " finds end a round, but the arrangement places " + std::to_string(placeable) +
                         " models: a round never ends early");
}

void CheckTriggerList(const arhunt::TrigglerImage& triggers, const std::string& place, Findings& findings)
{
    const auto& images = triggers.arEventTriggerImageList;
    if (!images || images->empty()) {
        findings.Add(Severity::Error, "trigger-missing", place, "result.arEventTriggerImageList",
                     "no trigger images: nothing can start a play");
        return;
    }
    // Keyed by event id and image name together, as in "7/cover", so the same name under two
    // events is no repeat. Images of one event without a name share the key "7/" and are reported
    // as repeats.
    std::map<std::string, std::size_t> firstOfName;
    for (std::size_t i = 0; i < images->size(); ++i) {
        const arhunt::ImageObject& image = (*images)[i];
        const std::string key = "result.arEventTriggerImageList[" + std::to_string(i) + "]";
        if (image.triggerUrl.value_or("").empty())
            findings.Add(Severity::Error, "trigger-missing", place, key + ".triggerUrl",
                         "no address: the image is never fetched and never recognised");
        const std::string name = image.imageName.value_or("");
        if (const auto [at, added] = firstOfName.emplace(std::to_string(image.arEventId) + "/" + name, i); !added)
            findings.Add(Severity::Warning, "trigger-name-repeated", place, key + ".imageName",
                         "\"" + name + "\" is also entry " + std::to_string(at->second) +
                             "'s: both share one cache file, so one picture replaces the other");
    }
}

}  // namespace check
