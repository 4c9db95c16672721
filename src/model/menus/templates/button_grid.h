#pragma once

#include <utility>
#include <vector>

#include "core/util/geometry.h"

/// Places n buttons of one size on a free area of a page, in a grid whose gaps are as even across as down.
/// Short rows are centred. Everything is in the frame's own units.
namespace MenuTemplate {

/// The gap between neighbours when `count` buttons share `length` with a border of `margin` gaps at each end.
double GetButtonGap(double length, double size, int count, double margin);

struct GridAxis {
    double first = 0.0;  ///< The centre of the first cell, from the start of the length.
    double step = 0.0;   ///< From one centre to the next.
};
GridAxis GetGridAxis(double length, double size, int count, double margin);

/// Rows of at most `columns` buttons, top first, that add up to `n` and mirror top to bottom where they can;
/// empty when no such split suits the column count.
std::vector<int> SplitRows(int n, int columns);

/// The centres in reading order: all n, or as many as fit. `margin` is the border in gaps, 0.0 to 0.5.
std::vector<PiFPoint> LayoutButtons(const PiDRect& frame, const PiFSize& button, int n, double margin);

}  // namespace MenuTemplate
