// Whether the play loop's scan can ever reveal a placed model: the scan probes lie on the
// camera ray at the pattern's start and end distances, so from where the device stands they
// sweep two shells around it; a model is revealed only when one of them passes within its
// probe's radius. The model's point is any the grid can draw for its key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/findings.h"
#include "module/records/model_position.h"

namespace check {

struct ModelReach {
    int locationNum = 0;
    double nearest = 0.0, farthest = 0.0;  // the model's distance from the device over its grid offsets, metres
    double start = 0.0, end = 0.0;         // the probes' distances
    // How near each probe passes the model, at the point the grid may put it nearest and farthest.
    double nearGapLeast = 0.0, nearGapMost = 0.0, farGapLeast = 0.0, farGapMost = 0.0;
    int reached = 0, points = 0;           // of the points the grid can draw for the key, how many a probe reaches
};

// The reach of a model on the grid, or none for a location number off the grid.
std::optional<ModelReach> ReachOf(int locationNum, const arhunt::PatternEntity& pattern);

// One finding a placed model: an error when no probe ever reaches it, a warning when only some
// of its possible points are reached, else an info, each with the distances.
void CheckReach(const std::vector<arhunt::ModelPosition>& arrangement, const std::string& place, Findings& findings);

}  // namespace check
