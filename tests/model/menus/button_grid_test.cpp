/*
 * Checks how menu buttons are split into rows and where their centres are placed in a frame. Both
 * tests run over tables in which an empty expected list means that the function declines and
 * returns nothing.
 */
#include "model/menus/templates/button_grid.h"

#include <cmath>

#include <gmock/gmock.h>

namespace {

using namespace MenuTemplate;
using testing::ElementsAreArray;
using testing::IsEmpty;

struct SplitCase {
    int n;
    int columns;
    std::vector<int> rows;
};

TEST(SplitRows, MirrorsRowsOrRefusesTheColumnCount) {
    // In the accepted cases each row holds either `columns` buttons or one fewer: 8 in 3 becomes 3
    // + 2 + 3. With two rows of unequal length the short one comes first, as in 2 + 3. 6 in 4 is
    // refused although 3 + 3 would keep within those lengths, and zero columns are refused too.
    const SplitCase cases[] = {
        {5, 3, {2, 3}},
        {7, 3, {2, 3, 2}},
        {8, 3, {3, 2, 3}},
        {10, 3, {2, 3, 3, 2}},
        {13, 3, {3, 2, 3, 2, 3}},
        {7, 2, {1, 2, 1, 2, 1}},
        {9, 2, {2, 1, 2, 1, 2, 1}},
        {14, 4, {3, 4, 4, 3}},
        {13, 7, {6, 7}},
        {6, 3, {3, 3}},
        {4, 3, {}},
        {6, 4, {}},
        {11, 3, {}},
        {3, 4, {}},
        {13, 4, {}},
        {5, 0, {}},
    };
    for (const SplitCase& row : cases)
        EXPECT_EQ(SplitRows(row.n, row.columns), row.rows) << row.n << " in " << row.columns;
}

// The tables give centres to three decimals, so the tolerance is half of the last digit.
MATCHER_P2(IsNear, x, y, "") { return std::abs(arg.x - x) < 5e-4 && std::abs(arg.y - y) < 5e-4; }

struct LayoutCase {
    PiDRect frame;
    PiFSize button;
    int n;
    double margin;
    std::vector<PiFPoint> centres;
};

TEST(LayoutButtons, SpacesButtonsEvenlyAndCentresShortRows) {
    constexpr PiDRect kFrame{0, 0, 640, 480};
    // The title-safe area of a chapter page, with buttons of a 135 x 90-pixel chapter button.
    constexpr PiDRect kSafeArea{{64, 48}, {512, 384}};
    // The margin at the edge is a fraction of the gap between buttons. For six buttons 120 wide at
    // 0.3, 3 x 120 + 2 gaps + 2 x 0.3 gaps = 640 gives a gap of 107.692, an edge of 32.308 and a
    // first centre at 92.308. A short row keeps the same spacing and is centred: 320 - 113.846 =
    // 206.154.
    const LayoutCase cases[] = {
        {kFrame,
         {120, 90},
         6,
         0.3,
         {{92.308, 101.25},
          {320, 101.25},
          {547.692, 101.25},
          {92.308, 378.75},
          {320, 378.75},
          {547.692, 378.75}}},
        {kFrame,
         {120, 90},
         5,
         0.3,
         {{206.154, 101.25}, {433.846, 101.25}, {92.308, 378.75}, {320, 378.75}, {547.692, 378.75}}},
        {kFrame,
         {200, 150},
         7,
         0.5,
         {{213.333, 80},
          {426.667, 80},
          {106.667, 240},
          {320, 240},
          {533.333, 240},
          {213.333, 400},
          {426.667, 400}}},
        {kFrame, {120, 90}, 2, 0.5, {{160, 240}, {480, 240}}},
        {kSafeArea,
         {120, 90},
         6,
         0.5,
         {{149.333, 144}, {320, 144}, {490.667, 144}, {149.333, 336}, {320, 336}, {490.667, 336}}},
        {kSafeArea, {120, 90}, 2, 0.5, {{192, 240}, {448, 240}}},
        // A lone button needs no room.
        {kFrame, {900, 900}, 1, 0.5, {{320, 240}}},
        {kFrame, {700, 90}, 3, 0.5, {}},
        {kFrame, {120, 90}, 0, 0.5, {}},
        {kFrame, {120, 90}, -4, 0.5, {}},
        // Items whose bounds were never set.
        {kFrame, {0, 90}, 4, 0.5, {}},
        {kFrame, {120, 0}, 4, 0.5, {}},
    };
    for (const LayoutCase& row : cases) {
        std::vector<testing::Matcher<PiFPoint>> expected;
        for (const PiFPoint& centre : row.centres) expected.push_back(IsNear(centre.x, centre.y));
        // Order and count are compared as well, so an empty list passes only if no button is
        // placed.
        EXPECT_THAT(LayoutButtons(row.frame, row.button, row.n, row.margin), ElementsAreArray(expected))
            << row.n << " of " << row.button.width << " x " << row.button.height;
    }
}

TEST(LayoutButtons, PlacesFewerWhenNotAllFit) {
    // Four rows of 200 do not fit 480, but three do.
    const std::vector<PiFPoint> centres = LayoutButtons({0, 0, 200, 480}, {200, 150}, 4, 0.0);
    // Buttons as wide as the frame leave one column, and 3 x 150 = 450 fits into 480 while 4 x 150
    // = 600 doesn't.
    EXPECT_EQ(centres.size(), 3u);
    EXPECT_THAT(LayoutButtons({0, 0, 640, 480}, {120, 90}, 1000, 0.5), testing::Not(IsEmpty()));
}

}  // namespace
