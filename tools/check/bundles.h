// Each model bundle of the arrangement as the resource cache and the hunt use it: it downloads,
// loads, holds a template named after its pattern with the body "GameObject", whose animator
// plays the tap's "click" clip from the state "Play", and the sound `clickMusic` names.
#pragma once

#include "check/answers.h"

namespace check {

void CheckBundles(EventSource& source, const std::vector<arhunt::ModelPosition>& arrangement, const std::string& place,
                  Findings& findings);

}  // namespace check
