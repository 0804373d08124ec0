/*
 * Fetches an event's answers from a source and reports, as findings, what would go wrong when the
 * module reads them. CheckAnswers calls ReadAnswer for each kind of answer. That returns the
 * parsed result, or nothing once it has added an error, and takes from RetryOf the words for what
 * the module does next.
 */
#include "check/answers.h"

#include <sstream>

#include <nlohmann/json.hpp>

#include "module/records/record_json.h"
#include "module/records/response_data.h"

namespace check {

namespace {

// Stream output drops trailing zeros, so 2.0 becomes "2 s" where std::to_string would give
// 2.000000.
std::string Seconds(double seconds)
{
    std::ostringstream text;
    text << seconds << " s";
    return text.str();
}

// What the module does after each failure, in its own words.
struct Retry {
    // A phrase without a subject, to follow "the module "; the other two are complete clauses.
    std::string again;
    std::string unreachable;
    std::string unreadable;
};

Retry RetryOf(AnswerKind kind)
{
    const arhunt::QueryRetry& rule = QueryOf(kind).retry;
    // With a first pause of 1, a longest of 8 and 5 failures this reads "asks again after a pause
    // of 1 s that doubles up to 8 s, and gives up after 5 failures in a row".
    const std::string again = rule.paced ? "asks again after a pause of " + Seconds(rule.firstPause) + " that doubles up to " +
                                               Seconds(rule.longestPause) + ", and gives up after " +
                                               std::to_string(rule.mostFailures) + " failures in a row"
                                         : "does not ask again";
    const std::string outcome = again + (kind == AnswerKind::Arrangement ? "; no play starts" : "");
    return {again, "the module shows \"網路不好，請檢查網路狀態\" and " + outcome,
            "the module shows \"載入中，請稍等\" and " + outcome};
}

// The return type is an optional of whatever the record's result holds. The expression in decltype
// is never run, so the empty result is not dereferenced. Warnings let the checks go on; each error
// ends them.
template <class Answer>
auto ReadAnswer(EventSource& source, AnswerKind kind, Findings& findings) -> decltype(std::optional(*Answer{}.result))
{
    const std::string place = source.AnswerPlace(kind);
    const Retry retry = RetryOf(kind);
    const Fetched fetched = source.Answer(kind);
    if (!fetched.reached || fetched.status != 200) {
        std::string why = fetched.reached ? "HTTP status " + std::to_string(fetched.status) : fetched.error;
        if (fetched.reached && !fetched.error.empty()) why += " (" + fetched.error + ")";
        findings.Add(Severity::Error, "answer-unreachable", place, "", why + ": " + retry.unreachable);
        return std::nullopt;
    }
    // The module gives up waiting on a query after its time-out and asks again.
    const double timeout = QueryOf(kind).timeoutSeconds;
    // Only a warning, because the body did arrive and can still be checked.
    if (fetched.seconds > timeout)
        findings.Add(Severity::Warning, "answer-slow", place, "",
                     "answered in " + std::to_string(fetched.seconds) + " s, past the module's time-out of " +
                         std::to_string(static_cast<int>(timeout)) + " s");
    Answer answer;
    std::string error;
    if (!arhunt::ReadRecord(fetched.body, answer, &error)) {
        findings.Add(Severity::Error, "answer-unreadable", place, "", error + ": " + retry.unreadable);
        return std::nullopt;
    }
    // Parsed a second time because the typed record does not show which keys went unread. With
    // exceptions off, a failed parse gives a discarded value, and the loop then has no keys to
    // visit.
    const auto parsed = nlohmann::json::parse(fetched.body, nullptr, false);
    for (const std::string& key : parsed.is_discarded() ? std::vector<std::string>{} : arhunt::UnreadKeys<Answer>(parsed))
        findings.Add(Severity::Warning, "answer-unknown-key", place, key, "no field of the module reads this key (misspelt?)");
    // Must come before the general check of the code, which would otherwise report a refusal with
    // the retry wording.
    if (answer.code == arhunt::kResponseRefused) {
        findings.Add(Severity::Error, "answer-refused", place, "code",
                     "code 7203: the module shows the message \"" + answer.message.value_or("") +
                         "\" and goes no further");
        return std::nullopt;
    }
    if (answer.code != arhunt::kResponseSuccess) {
        findings.Add(Severity::Error, "answer-code", place, "code",
                     "code " + std::to_string(answer.code) +
                         (kind == AnswerKind::Arrangement ? ": the play does not start"
                                                          : ": the module " + retry.again));
        return std::nullopt;
    }
    if (!answer.result) {
        findings.Add(Severity::Error, "answer-unreadable", place, "result", std::string("no result: ") + retry.unreadable);
        return std::nullopt;
    }
    // Returning a member of a local is not an implicit move, so std::move avoids a copy.
    return std::move(answer.result);
}

}  // namespace

EventAnswers CheckAnswers(EventSource& source, Findings& findings)
{
    // Each answer is checked whatever became of the one before, so one run can report problems in
    // several. A field stays empty when its answer failed or was not asked for.
    EventAnswers answers;
    answers.playLog = ReadAnswer<arhunt::EventLogInfo>(source, AnswerKind::PlayLog, findings);
    answers.configuration = ReadAnswer<arhunt::ARConfigData>(source, AnswerKind::Configuration, findings);
    answers.triggerImages = ReadAnswer<arhunt::EventImageData>(source, AnswerKind::TriggerImages, findings);
    if (source.MayAskArrangement())
        answers.arrangement = ReadAnswer<arhunt::EventDetailData>(source, AnswerKind::Arrangement, findings);
    else
        findings.Add(Severity::Info, "answer-not-asked", source.AnswerPlace(AnswerKind::Arrangement), "",
                     "the arrangement is asked for only with --token; its models and grid are not checked");
    return answers;
}

}  // namespace check
