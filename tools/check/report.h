// The findings for people (one line a finding, a summary at the end) and for programs (JSON).
#pragma once

#include <ostream>

#include "check/findings.h"

namespace check {

void WriteText(const Findings& findings, std::ostream& out);
void WriteJson(const Findings& findings, std::ostream& out);

}  // namespace check
