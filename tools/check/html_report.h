// The check as one page for the people who run an event: the verdict, the findings by
// severity with links to their records, each trigger picture with its feature heat map and
// score beside a flat picture's, a top view of the grid with the models and the probes'
// reach, and the panel pictures in the frames the windows show them in. Self-contained:
// every picture is inline (data: URLs), with no script and no file of its own.
#pragma once

#include <ostream>

#include "check/event_view.h"
#include "check/findings.h"

namespace check {

void WriteHtml(const Findings& findings, const EventView& view, std::ostream& out);

}  // namespace check
