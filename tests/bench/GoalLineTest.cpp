// The goal lines are read by scripts/bench.sh: it counts a goal from its goal column and a held
// one from its verdict, so the verdict must follow the median and a missing side must never
// read as held.
#include "GoalLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velmora::bench {
namespace {

TEST(GoalLineTest, TheVerdictFollowsTheMedianRatioAndItsBound) {
    struct Case {
        std::vector<double> measure, reference;
        Bound bound;
        double limit;
        const char* ending;
    };
    const Case cases[] = {
        // Ratios 1.5, 3.0, 1.8: median 1.8, though one round is over the limit.
        {{3, 6, 3.6},
         {2, 2, 2},
         Bound::AtMost,
         2.0,
         "| 1.80x (1.50-3.00, 3 rounds) | ref | at most 2.00x | holds"},
        {{5, 5, 5},
         {2, 2, 2},
         Bound::AtMost,
         2.0,
         "| 2.50x (2.50-2.50, 3 rounds) | ref | at most 2.00x | MISSED"},
        {{1}, {2}, Bound::AtLeast, 0.5, "| 0.50x (1 round) | ref | at least 0.50x | holds"},
        {{1}, {4}, Bound::AtLeast, 0.5, "| 0.25x (1 round) | ref | at least 0.50x | MISSED"},
        // A side that did not run (left out by a filter).
        {{1, 1}, {}, Bound::AtMost, 2.0, "| - | ref | at most 2.00x | not measured"},
        {{}, {1}, Bound::AtLeast, 0.5, "| - | ref | at least 0.50x | not measured"},
        {{3}, {1}, Bound::None, 0, "| 3.00x (1 round) | ref | none | -"},
    };
    for (const Case& c : cases) {
        GoalLine line{"measure", RatioSpread(c.measure, c.reference), "ref", c.bound, c.limit};
        EXPECT_EQ(FormatGoalLine(line), std::string("GOAL | measure ") + c.ending);
        EXPECT_EQ(Holds(line), std::string(c.ending).ends_with("| holds"));
    }
}

TEST(GoalLineTest, RatiosPairTheRoundsAndTheMedianOfAnEvenCountIsTheMiddlePair) {
    // Round by round: 2/1, 2/2, 9/3, 8/2 -> 2, 1, 3, 4; a fifth measure round has no partner.
    Spread ratio = RatioSpread({2, 2, 9, 8, 100}, {1, 2, 3, 2});
    EXPECT_EQ(ratio.rounds, 4u);
    EXPECT_DOUBLE_EQ(ratio.median, 2.5);
    EXPECT_DOUBLE_EQ(ratio.low, 1);
    EXPECT_DOUBLE_EQ(ratio.high, 4);
    // A reference round of no time gives no ratio rather than an infinite one.
    EXPECT_EQ(RatioSpread({1, 1}, {0, 1}).rounds, 1u);
}

} // namespace
} // namespace velmora::bench
