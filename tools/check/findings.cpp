/*
 * Keeps findings in the order they are added and works out kinds, counts and the exit status from
 * that one list at each call, so a finding added late still changes the result.
 */
#include "check/findings.h"

#include <algorithm>

namespace check {

const char* SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::Info: return "info";
    case Severity::Warning: return "warning";
    case Severity::Error: return "error";
    }
    // Reached only by a value outside the enum, which then reads as the gravest severity.
    return "error";
}

void Findings::Add(Severity severity, std::string kind, std::string place, std::string key, std::string message)
{
    findings.push_back({severity, std::move(kind), std::move(place), std::move(key), std::move(message)});
}

std::vector<Finding> Findings::OfKind(const std::string& kind) const
{
    std::vector<Finding> found;
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(found),
                 [&kind](const Finding& finding) { return finding.kind == kind; });
    return found;
}

int Findings::Count(Severity severity) const
{
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [severity](const Finding& finding) { return finding.severity == severity; }));
}

int Findings::ExitStatus() const
{
    // Errors outrank warnings: one error among five warnings gives 2, the five warnings alone give
    // 1.
    if (Count(Severity::Error) > 0) return 2;
    return Count(Severity::Warning) > 0 ? 1 : 0;
}

}  // namespace check
