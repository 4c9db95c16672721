/*
 * Finds the grid for a set of equal buttons and returns their centres. LayoutButtons asks
 * ChooseGrid for a grid of n buttons and retries with one fewer until something fits. ChooseGrid
 * takes a row split from SplitRows for each column count and keeps the one whose horizontal and
 * vertical gaps differ least. SplitRows and RowPattern call each other for four rows, on half the
 * buttons. The winning row and column counts then give the two axes from which the centres are
 * computed.
 */
#include "model/menus/templates/button_grid.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace MenuTemplate {
namespace {

// A lone button above a pair looks unbalanced, so that split must be ten times as even to win.
constexpr double kLonelyTopPenalty = 10.0;

int Sum(const std::vector<int>& rows) { return std::accumulate(rows.begin(), rows.end(), 0); }

bool HasLonelyTop(const std::vector<int>& rows) {
    return rows.size() == 2 && rows.front() == 1 && rows.back() == 2;
}

// The pattern is only a proposal and need not add up to `n`; SplitRows checks the sum.
std::vector<int> RowPattern(int n, int columns, int rows, int missing) {
    switch (rows) {
        case 1: return {columns};
        case 2: return {columns - 1, columns};
        case 4: {
            // The half is split by the same rules and then mirrored: 10 buttons in 3 columns halve
            // to 5, which gives {2, 3}, and so {2, 3, 3, 2}.
            const std::vector<int> half = SplitRows(n / 2, columns);
            if (half.empty()) return {};
            return {half.front(), half.back(), half.back(), half.front()};
        }
        default: {
            std::vector<int> pattern;
            // Starting with a short row gives one more short row than long ones when the row count
            // is odd. In 5 columns, 13 buttons become 4, 5, 4 and 14 become 5, 4, 5.
            bool shorter = missing > rows / 2;
            for (int i = 0; i < rows; ++i, shorter = !shorter)
                pattern.push_back(shorter ? columns - 1 : columns);
            return pattern;
        }
    }
}

struct Choice {
    std::vector<int> rows;
    int columns = 0;
};

// The most even grid for k buttons, if any fits.
std::optional<Choice> ChooseGrid(const PiDRect& frame, const PiFSize& button, int k, int max_columns,
                                 double margin) {
    std::optional<Choice> best;
    double best_difference = std::numeric_limits<double>::max();
    for (int columns = 1; columns <= max_columns; ++columns) {
        std::vector<int> rows = SplitRows(k, columns);
        if (rows.empty()) continue;
        const int row_count = static_cast<int>(rows.size());
        const double gap_v = GetButtonGap(frame.height, button.height, row_count, margin);
        const double gap_h = GetButtonGap(frame.width, button.width, columns, margin);
        // A negative gap means that the buttons would overlap.
        if (gap_h < 0 || gap_v < 0) continue;
        double difference = std::abs(gap_h - gap_v);
        if (HasLonelyTop(rows)) difference *= kLonelyTopPenalty;
        // Strict, so on a tie the grid with fewer columns stays.
        if (difference < best_difference) {
            best_difference = difference;
            best = Choice{std::move(rows), columns};
        }
    }
    return best;
}

}  // namespace

// Solves length = count * size + (count - 1) * gap + 2 * margin * gap. Four buttons of 10 on 100
// with margin 0.5 leave 60 / 4 = 15. A lone button has its own formula, since this one would
// divide by zero at margin 0.
double GetButtonGap(double length, double size, int count, double margin) {
    if (count != 1) return (length - count * size) / ((count - 1) + (margin + margin));
    return (length - size) / ((1.0 - margin) * 1.5);
}

// With the numbers above, the first centre is at 0.5 * 15 + 5 = 12.5 and the step is 25, so the
// last centre, 87.5, is as far from its end.
GridAxis GetGridAxis(double length, double size, int count, double margin) {
    const double gap = GetButtonGap(length, size, count, margin);
    if (count != 1) return {margin * gap + size * 0.5, gap + size};
    return {length * 0.5, gap + size};
}

std::vector<int> SplitRows(int n, int columns) {
    if (columns <= 0) return {};
    int rows = (n + columns - 1) / columns;
    int missing = rows * columns - n;
    if (missing == 0) return std::vector<int>(rows > 0 ? rows : 0, columns);
    // Alternating rows need about half of them short. For 17 buttons in 3 columns, 6 rows lack
    // only 1, so the count becomes 7 rows lacking 4: 2, 3, 2, 3, 2, 3, 2.
    if (missing < rows / 2 || missing > (rows + 1) / 2) {
        // Rows that alternate between `columns` and one fewer.
        rows = (2 * (n + columns) - 2) / (2 * columns - 1);
        missing = rows * columns - n;
    }
    std::vector<int> pattern = RowPattern(n, columns, rows, missing);
    // Rejects column counts that no pattern suits: 7 buttons in 5 columns propose {4, 5}, which
    // holds 9.
    if (Sum(pattern) != n) return {};
    return pattern;
}

std::vector<PiFPoint> LayoutButtons(const PiDRect& frame, const PiFSize& button, int n, double margin) {
    // A single button is centred without a test of whether it fits.
    if (n == 1) return {frame.GetCenter()};
    // Without an extent a button fits any number of times.
    if (n < 1 || !(button.width > 0) || !(button.height > 0)) return {};
    // More columns than buttons never give a split, so the count stops there.
    const double columns_that_fit = std::trunc(frame.width / button.width);
    // Compared as doubles before the cast, because the quotient may exceed an int. The negated
    // test also turns a NaN into 0 columns.
    const int max_columns = !(columns_that_fit >= 1) ? 0
                            : columns_that_fit < n   ? static_cast<int>(columns_that_fit)
                                                     : n;

    std::optional<Choice> best;
    for (int k = n; !best && k > 0; --k) best = ChooseGrid(frame, button, k, max_columns, margin);
    if (!best) return {};

    const GridAxis down =
        GetGridAxis(frame.height, button.height, static_cast<int>(best->rows.size()), margin);
    const GridAxis across = GetGridAxis(frame.width, button.width, best->columns, margin);
    std::vector<PiFPoint> centres;
    for (std::size_t i = 0; i < best->rows.size(); ++i) {
        const int in_row = best->rows[i];
        // The bracket comes to one column step, so a row moves right by half a step for each
        // button it lacks.
        const double shift = ((across.step + across.first) - (across.step * 0.0 + across.first)) *
                             (best->columns - in_row) * 0.5;
        const double y = frame.y + (static_cast<double>(i) * down.step + down.first);
        for (int j = 0; j < in_row; ++j)
            centres.push_back({(j * across.step + across.first) + frame.x + shift, y});
    }
    return centres;
}

}  // namespace MenuTemplate
