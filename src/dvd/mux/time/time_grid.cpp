/*
 * Numbers time points held as runs of evenly spaced steps, with indexes that continue from one run
 * to the next. Adding a point lengthens a run or starts a new one.
 */
#include "dvd/mux/time/time_grid.h"

#include <algorithm>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"

TimeGrid::Index TimeGrid::IndexAt(std::int64_t time) const {
    Index first = 0;
    for (const Run& run : runs_) {
        if (EndOf(run) >= time) {
            // Rounds down to a point of the run; a time before the run's start gives its first
            // point.
            return first +
                   static_cast<Index>(std::clamp<std::int64_t>((time - run.start) / step_, 0, run.count - 1));
        }
        first += run.count;
    }
    return first - 1;
}

TimeGrid::Index TimeGrid::AddGridPoint(std::int64_t time) { return Add(time, msg::kPointOffGrid); }

TimeGrid::Index TimeGrid::AddGridPointFill(std::int64_t time) {
    if (!runs_.empty() && time > EndOf(runs_.back())) Extend(runs_.back(), time - step_);
    return Add(time, msg::kFillPointOffGrid);
}

void TimeGrid::Extend(Run& run, std::int64_t time) const {
    if (time >= run.start)
        run.count = std::max(run.count, static_cast<Index>((time - run.start) / step_) + 1);
}

TimeGrid::Index TimeGrid::Add(std::int64_t time, const DidedMessage& off_grid) {
    Index first = 0;
    for (Run& run : runs_) {
        if (EndOf(run) >= time) {
            Extend(run, time);
            if (time < run.start || (time - run.start) % step_ != 0) QK_X::Throw(off_grid);
            return first + static_cast<Index>((time - run.start) / step_);
        }
        first += run.count;
    }
    runs_.push_back({1, time});
    return first;
}
