// Numbers from answers held to their bounds, and the log line that tells of it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "module/frame/logger.h"
#include "module/session/answer_bounds.h"
#include "runtime/core/application.h"

namespace arhunt {
namespace {

TEST(AnswerBounds, ValuesOutsideTheirRangeAreTakenAsTheNearestBoundAndLogged)
{
    // The log's lines are the application's.
    rt::Application app;
    struct Case {
        int value;
        int held;
        bool logged;
    };
    // Both bounds belong to the range: 0 and 3600 pass without a log line, while -5 becomes 0 and
    // 3601 becomes 3600, each with one. The largest int must be cut to 3600 as well.
    const Case cases[] = {{30, 30, false}, {0, 0, false}, {3600, 3600, false},
                          {-5, 0, true},   {3601, 3600, true}, {std::numeric_limits<int>::max(), 3600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // A marker for the cases that log nothing: if the value is in range, "before" must still
        // be the last line.
        Logger::LogSingle("before");
        EXPECT_EQ(Bounded("countDown", c.value, 0, AnswerBounds::kLongestRound), c.held);
        const std::string expected = c.logged ? "answer: countDown " + std::to_string(c.value) + " lies outside 0..3600; taken as " +
                                                    std::to_string(c.held)
                                              : std::string("before");
        EXPECT_EQ(Logger::Lines().back(), expected);
    }
    EXPECT_EQ(Bounded("end", 1e300, 0.0, AnswerBounds::kFarthestProbe), AnswerBounds::kFarthestProbe);
    EXPECT_EQ(Bounded("end", -1.0, 0.0, AnswerBounds::kFarthestProbe), 0.0);
    // Comparisons with NaN are false, so a plain less-than and greater-than check would let it
    // through. It has to come out as the lower bound.
    EXPECT_EQ(Bounded("end", std::nan(""), 0.0, AnswerBounds::kFarthestProbe), 0.0);
    EXPECT_EQ(Bounded("end", 2.85, 0.0, AnswerBounds::kFarthestProbe), 2.85);
}

}  // namespace
}  // namespace arhunt
