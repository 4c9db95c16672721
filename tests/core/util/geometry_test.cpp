/*
 * Checks that rectangles never get a negative extent, whether from reversed edges, NAN or
 * overflow, and that empty ones add nothing to a union.
 */
#include "core/util/geometry.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(Geometry, ExtentsAreNeverNegative) {
    EXPECT_EQ(PiSize(-5, 7), PiSize(0, 7));
    EXPECT_EQ(PiRect(10, 10, 5, 20).GetSize(), PiSize(0, 10));
    EXPECT_EQ(PiDRect(0, 0, NAN, 1).width, 0);
    EXPECT_EQ(PiRect(INT32_MIN, 0, INT32_MAX, 1).width, INT32_MAX);

    PiRect rect(0, 0, 100, 10);
    // Moves only the left edge; the right one stays at 100 until passed.
    rect.SetLeft(30);
    EXPECT_EQ(rect, PiRect({30, 0}, {70, 10}));
    rect.SetLeft(150);
    EXPECT_EQ(rect, PiRect({150, 0}, {0, 10}));
}

TEST(Geometry, AUnionIgnoresEmptyRectangles) {
    PiRect all(-50, -50, -50, 90);
    for (const PiRect& rect : {PiRect(0, 0, 10, 10), PiRect(90, 0, 90, 10), PiRect(20, 5, 25, 25)})
        all.Unite(rect);
    EXPECT_EQ(all, PiRect(0, 0, 25, 25));
}

}  // namespace
