/*
 * Writes the gathered findings to a stream, either as lines for people or as one JSON object for
 * programs. Both forms walk the findings in the order they are held and end with counts by
 * severity; the text closes with a verdict in words, the JSON carries the exit status.
 */
#include "check/report.h"

#include <nlohmann/json.hpp>

namespace check {

namespace {

// Texts from the servers may hold line breaks; a finding stays on its one line.
std::string OneLine(std::string text)
{
    // The cast matters where char is signed: bytes of 0x80 and up would be negative there, and
    // letters outside ASCII would turn into spaces.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

}  // namespace

void WriteText(const Findings& findings, std::ostream& out)
{
    for (const Finding& finding : findings.all()) {
        out << SeverityName(finding.severity) << ' ' << finding.kind << ' ' << OneLine(finding.place);
        if (!finding.key.empty()) out << " [" << OneLine(finding.key) << ']';
        out << ": " << OneLine(finding.message) << '\n';
    }
    const int errors = findings.Count(Severity::Error), warnings = findings.Count(Severity::Warning);
    // One error and two warnings give "1 error, 2 warnings, 0 info: not ready to go live".
    // Warnings alone still count as ready.
    out << errors << (errors == 1 ? " error, " : " errors, ") << warnings << (warnings == 1 ? " warning, " : " warnings, ")
        << findings.Count(Severity::Info) << " info: "
        << (errors > 0 ? "not ready to go live" : warnings > 0 ? "ready, with warnings" : "ready") << '\n';
}

void WriteJson(const Findings& findings, std::ostream& out)
{
    // Made an array explicitly, so that a run without findings writes [] and not null; the ordered
    // type keeps the keys in the order written here.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Finding& finding : findings.all())
        list.push_back({{"severity", SeverityName(finding.severity)},
                        {"kind", finding.kind},
                        {"place", finding.place},
                        {"key", finding.key},
                        {"message", finding.message}});
    const nlohmann::ordered_json report = {{"findings", list},
                                           {"errors", findings.Count(Severity::Error)},
                                           {"warnings", findings.Count(Severity::Warning)},
                                           {"infos", findings.Count(Severity::Info)},
                                           {"exitStatus", findings.ExitStatus()}};
    // Texts from the servers may hold bytes that are not UTF-8; they are replaced, never fatal.
    out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace check
