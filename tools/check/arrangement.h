// The arrangement against the position grid and the configuration: location numbers the grid
// holds, each used once; patterns named; the click names; the finds a round needs against the
// models it can place; and the play log's allowance and trigger-image list.
#pragma once

#include "check/answers.h"

namespace check {

void CheckArrangement(const std::vector<arhunt::ModelPosition>& arrangement, const std::string& place, Findings& findings);
// Counts that must agree across the answers (the arrangement may be absent).
void CheckCounts(const EventAnswers& answers, const EventSource& source, Findings& findings);
void CheckTriggerList(const arhunt::TrigglerImage& triggers, const std::string& place, Findings& findings);

}  // namespace check
