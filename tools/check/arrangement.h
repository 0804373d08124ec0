// The arrangement against the position grid and the configuration: location numbers the grid
// holds, each used once; patterns named; the click names; the finds a round needs against the
// models it can place; and the play log's allowance and trigger-image list.
#pragma once

#include "check/answers.h"
#include "module/play/position_grid.h"

namespace check {

// The position grid as the module builds it (with fixed offsets): which keys exist, and one
// point each.
const arhunt::PositionGrid& Grid();

void CheckArrangement(const std::vector<arhunt::ModelPosition>& arrangement, const std::string& place, Findings& findings);
// Counts that must agree across the answers (the arrangement may be absent).
void CheckCounts(const EventAnswers& answers, const EventSource& source, Findings& findings);
void CheckTriggerList(const arhunt::TrigglerImage& triggers, const std::string& place, Findings& findings);

}  // namespace check
