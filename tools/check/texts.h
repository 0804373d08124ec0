// The configuration's texts and colours as the windows use them: the number of "{}" each
// template needs, the "r,g,b,a" tip colours, and the panel pictures' addresses and tags.
#pragma once

#include "check/answers.h"

namespace check {

void CheckTexts(const arhunt::EventConfig& configuration, const std::string& place, Findings& findings);

}  // namespace check
