/*
 * Checks that rounding down floors negative values too, and that 0.02 s, exactly half of a
 * 1,080,000-tick step, goes up while 0.0199 s falls to 0.
 */
#include "core/util/clock_ticks.h"

#include <gtest/gtest.h>

TEST(ClockTicks, RoundingDownIsTheFloorAlsoBelowZero) {
    EXPECT_EQ(RoundDownToMultiple(7, 3), 6);
    EXPECT_EQ(RoundDownToMultiple(6, 3), 6);
    EXPECT_EQ(RoundDownToMultiple(-5, 3), -6);
    EXPECT_EQ(RoundDownToMultiple(-6, 3), -6);
}

TEST(ClockTicks, SecondsGoToTheNearestGridPointAndHalfwayGoesUp) {
    EXPECT_EQ(RoundSecondsToGrid(0.02, 2 * kPALFieldTicks), 1'080'000);
    EXPECT_EQ(RoundSecondsToGrid(0.0199, 2 * kPALFieldTicks), 0);
    EXPECT_EQ(RoundSecondsToGrid(1.0, 2 * kNTSCFieldTicks), 27'027'000);
}
