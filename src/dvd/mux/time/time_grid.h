#pragma once

#include <cstdint>
#include <vector>

struct DidedMessage;

/// Runs of equally spaced times, in the owner's unit, whose points are numbered consecutively. A list of
/// access units stores a 32-bit point number in place of each time.
class TimeGrid {
public:
    using Index = std::uint32_t;

    explicit TimeGrid(std::int64_t step) : step_(step) {}

    std::int64_t GetStep() const { return step_; }

    /// Continues the last run's spacing past the last point. The grid must not be empty.
    std::int64_t TimeAt(Index index) const {
        const Run* run = runs_.data();
        for (; run != &runs_.back() && index >= run->count; ++run) index -= run->count;
        return run->start + index * step_;
    }

    /// The point at or before `time` in the first run that reaches it, else the last point.
    Index IndexAt(std::int64_t time) const;

    /// A time beyond the end of the last run starts a new run. Throws for any other time off the grid.
    Index AddGridPoint(std::int64_t time);

    /// As `AddGridPoint`, but first fills the gap before `time` with evenly spaced points.
    Index AddGridPointFill(std::int64_t time);

private:
    struct Run {
        Index count = 0;
        std::int64_t start = 0;
    };

    std::int64_t EndOf(const Run& run) const { return run.start + run.count * step_; }
    void Extend(Run& run, std::int64_t time) const;
    Index Add(std::int64_t time, const DidedMessage& off_grid);

    std::int64_t step_;
    std::vector<Run> runs_;
};
