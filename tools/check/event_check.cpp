/*
 * Runs the whole check in one pass and collects the findings in a single list. CheckAnswers comes
 * first, since the other checks work on the records it could read; an answer that is absent leaves
 * out its own group, and the others still run. When the caller passes a view, the picture and
 * poster checks receive it too, and ViewModels adds the models.
 */
#include "check/event_check.h"

#include "check/answers.h"
#include "check/arrangement.h"
#include "check/bundles.h"
#include "check/pictures.h"
#include "check/posters.h"
#include "check/reach.h"
#include "check/texts.h"

namespace check {

namespace {

void ViewModels(const std::vector<arhunt::ModelPosition>& arrangement, EventView& view)
{
    // Each entry gets a view, even without a pattern or with a location off the grid; the fields
    // that cannot be filled keep their defaults. The index therefore matches the "result[i]" of
    // the findings.
    for (std::size_t i = 0; i < arrangement.size(); ++i) {
        const arhunt::ModelPosition& position = arrangement[i];
        ModelView model{i, position.locationNum, {}, {}, {}};
        if (position.patternEntity) {
            model.name = position.patternEntity->name.value_or("");
            model.reach = ReachOf(position.locationNum, *position.patternEntity);
        }
        if (const auto point = Grid().find(position.locationNum); point != Grid().end()) model.point = point->second;
        view.models.push_back(std::move(model));
    }
}

}  // namespace

Findings CheckEvent(EventSource& source, const CheckOptions& options, EventView* view)
{
    Findings findings;
    const EventAnswers answers = CheckAnswers(source, findings);
    if (answers.configuration) {
        const std::string place = source.AnswerPlace(AnswerKind::Configuration);
        CheckTexts(*answers.configuration, place, findings);
        CheckPanelPictures(source, *answers.configuration, place, findings, view);
    }
    if (answers.triggerImages) {
        const std::string place = source.AnswerPlace(AnswerKind::TriggerImages);
        CheckTriggerList(*answers.triggerImages, place, findings);
        CheckPosters(source, *answers.triggerImages, place, options.marks, findings, view);
    }
    if (answers.arrangement) {
        const std::string place = source.AnswerPlace(AnswerKind::Arrangement);
        CheckArrangement(*answers.arrangement, place, findings);
        CheckReach(*answers.arrangement, place, findings);
        if (view) ViewModels(*answers.arrangement, *view);
        CheckBundles(source, *answers.arrangement, place, findings);
    }
    // Stands outside the blocks above because it compares answers with each other and tests for
    // itself which are there.
    CheckCounts(answers, source, findings);
    return findings;
}

bool PlainId(const std::string& id)
{
    // An id of 128 characters passes, one of 129 does not.
    if (id.empty() || id.size() > 128) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        // Explicit ranges keep the result independent of the locale, unlike isalnum. Slashes and
        // dots are refused, so an accepted id is a single plain name in a path.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace check
