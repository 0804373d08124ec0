// What a check of an event found: each finding has a severity, a kind (a short stable name the
// docs explain), the place (file or URL), the key path inside it and a sentence for people.
#pragma once

#include <string>
#include <vector>

namespace check {

enum class Severity { Info, Warning, Error };

const char* SeverityName(Severity severity);

struct Finding {
    Severity severity = Severity::Info;
    std::string kind;
    std::string place;
    std::string key;
    std::string message;
};

class Findings {
public:
    void Add(Severity severity, std::string kind, std::string place, std::string key, std::string message);
    const std::vector<Finding>& all() const { return findings; }
    // The findings of one kind.
    std::vector<Finding> OfKind(const std::string& kind) const;
    int Count(Severity severity) const;
    // 0 when clean or only informed, 1 with warnings, 2 with errors.
    int ExitStatus() const;

private:
    std::vector<Finding> findings;
};

}  // namespace check
