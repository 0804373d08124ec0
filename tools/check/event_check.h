// One whole check of an event: the answers, then the texts, pictures, trigger pictures,
// arrangement, bundles and counts of whatever answers read.
#pragma once

#include <filesystem>
#include <optional>

#include "check/event_source.h"
#include "check/event_view.h"
#include "check/findings.h"

namespace check {

struct CheckOptions {
    // Where the marked trigger pictures go; none: not drawn.
    std::optional<std::filesystem::path> marks;
};

// With a view, what the check saw is kept there for a page to show.
Findings CheckEvent(EventSource& source, const CheckOptions& options = {}, EventView* view = nullptr);

// Event and user ids as the servers look them up: 1 to 128 of A-Z a-z 0-9 _ -.
bool PlainId(const std::string& id);

}  // namespace check
