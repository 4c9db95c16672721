#pragma once

#include "dvd/mux/access_units/au_list.h"
#include "dvd/mux/time/time_grid.h"

/// A stretch of time, stored as two points of a list's grid.
struct GridSpan {
    TimeGrid::Index start = 0;
    TimeGrid::Index end = 0;

    static GridSpan Add(TimeGrid& grid, Ticks start, Ticks duration) {
        return {grid.AddGridPointFill(start), grid.AddGridPointFill(start + duration)};
    }

    Ticks Start(const TimeGrid& grid) const { return grid.TimeAt(start); }
    Ticks Duration(const TimeGrid& grid) const { return grid.TimeAt(end) - Start(grid); }

    /// A unit that is decoded and presented at the 90 kHz tick at or before the span's start.
    AUList::State AsUnit(const TimeGrid& grid, std::uint32_t size) const {
        const Ticks time = RoundDownToMultiple(Start(grid), kTicksPer90kHz);
        return {.pts = time, .dts = time, .duration = Duration(grid), .size = size};
    }
};
