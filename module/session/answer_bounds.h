// The numbers the event servers' answers set a round by, held to what a round can use before
// they are used (docs/startup.md): a count, a length or a distance outside its range is logged
// and taken as the nearest bound.
#pragma once

#include <string_view>

namespace arhunt {

struct AnswerBounds {
    static constexpr int kLongestRound = 3600;       // countDown, seconds
    static constexpr int kMostPlays = 1000000;       // attendedTimes, countTimes
    static constexpr int kMostTreasures = 72;        // countTreasure: one find per grid point
    static constexpr double kFarthestProbe = 100.0;  // a pattern's start and end, metres along the scan ray
};

// `value` held to lowest..highest; a value outside is logged with `what` ("countDown").
int Bounded(std::string_view what, int value, int lowest, int highest);
double Bounded(std::string_view what, double value, double lowest, double highest);

}  // namespace arhunt
