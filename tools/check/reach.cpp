/*
 * Works out by trying every offset the grid allows whether the scan probes can come near enough to
 * a placed model to reveal it. ReachOf gathers the distances and counts the points reached for one
 * location; CheckReach runs it over the arrangement and picks the severity from that count. The
 * grid points and the reach test are the module's own functions, so the verdict follows the rules
 * of play.
 */
#include "check/reach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "check/arrangement.h"
#include "module/play/scan_reach.h"

namespace check {

namespace {

// Two decimals, so 1.234 becomes "1.23"; a text too long for the buffer is cut, not written past
// its end.
std::string Metres(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// Goes through the offsets exhaustively instead of drawing random ones, so the same key and
// pattern give the same result each time.
std::optional<ModelReach> ReachOf(int locationNum, const arhunt::PatternEntity& pattern)
{
    if (!Grid().contains(locationNum)) return std::nullopt;
    // The key's decimal digits are its grid place: 213 is ring 2, row 1, direction 3.
    const int ring = locationNum / 100, row = locationNum / 10 % 10, direction = locationNum % 10;
    ModelReach reach;
    reach.locationNum = locationNum;
    reach.start = pattern.start;
    reach.end = pattern.end;
    // The least values start at infinity so that the first point replaces them; the most values
    // start from the struct's zeros.
    reach.nearest = reach.nearGapLeast = reach.farGapLeast = std::numeric_limits<double>::infinity();
    const float start = static_cast<float>(pattern.start), end = static_cast<float>(pattern.end);
    // The bounds are inclusive, so the number of points is (kMaxSideOffset + 1) squared times
    // (kMaxHeightOffset + 1).
    for (int a = 0; a <= arhunt::kMaxSideOffset; ++a)
        for (int b = 0; b <= arhunt::kMaxSideOffset; ++b)
            for (int c = 0; c <= arhunt::kMaxHeightOffset; ++c) {
                const glm::vec3 point = arhunt::GridPoint(ring, row, direction, a, b, c);
                // Aimed straight at the point from the device's place, the probes come nearest.
                const glm::vec3 aim = glm::normalize(point);
                // Probe and point lie on one ray from the device, so each gap is the difference of
                // their distances: a point 3 m away and a start of 2.5 m give a near gap of 0.5 m.
                const glm::vec3 nearProbe = aim * start, farProbe = aim * end;
                const double distance = glm::length(point);
                reach.nearest = std::min(reach.nearest, distance);
                reach.farthest = std::max(reach.farthest, distance);
                const double nearGap = glm::distance(nearProbe, point), farGap = glm::distance(farProbe, point);
                reach.nearGapLeast = std::min(reach.nearGapLeast, nearGap);
                reach.nearGapMost = std::max(reach.nearGapMost, nearGap);
                reach.farGapLeast = std::min(reach.farGapLeast, farGap);
                reach.farGapMost = std::max(reach.farGapMost, farGap);
                ++reach.points;
                if (arhunt::ProbesReach(nearProbe, farProbe, point)) ++reach.reached;
            }
    return reach;
}

void CheckReach(const std::vector<arhunt::ModelPosition>& arrangement, const std::string& place, Findings& findings)
{
    for (std::size_t i = 0; i < arrangement.size(); ++i) {
        const arhunt::ModelPosition& position = arrangement[i];
        // A position without a pattern, or one whose number is off the grid, gets no finding here.
        if (!position.patternEntity) continue;
        const std::optional<ModelReach> reach = ReachOf(position.locationNum, *position.patternEntity);
        if (!reach) continue;
        const std::string key = "result[" + std::to_string(i) + "].patternEntity";
        const std::string figures =
            "the model stands " + Metres(reach->nearest) + " to " + Metres(reach->farthest) + " m from the device; the near probe at " +
            Metres(reach->start) + " m passes " + Metres(reach->nearGapLeast) + " to " + Metres(reach->nearGapMost) +
            " m from it (it reveals within " + Metres(arhunt::kScanDistanceStart) + "), the far probe at " + Metres(reach->end) +
            " m passes " + Metres(reach->farGapLeast) + " to " + Metres(reach->farGapMost) + " m from it (within " +
            Metres(arhunt::kScanDistanceEnd) + ")";
        const std::string at = std::to_string(position.locationNum) + ": ";
        // Zero is tested first because it is also less than the number of points and would
        // otherwise pass as a warning.
        if (reach->reached == 0)
            findings.Add(Severity::Error, "model-unreachable", place, key,
                         at + "no scan probe ever reaches it, so it is never revealed: " + figures);
        else if (reach->reached < reach->points)
            findings.Add(Severity::Warning, "model-reach", place, key,
                         at + "the probes reach " + std::to_string(reach->reached) + " of the " + std::to_string(reach->points) +
                             " points the grid may put it at: " + figures);
        else
            findings.Add(Severity::Info, "model-reach", place, key, at + "the probes reach it wherever the grid puts it: " + figures);
    }
}

}  // namespace check
