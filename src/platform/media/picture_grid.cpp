#include "platform/media/picture_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace platform::media {
namespace {

// The rates of cameras and of the discs that show them, lowest first.
constexpr std::array<Ratio, 8> kShootingRates{
    {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}}};

// A time lies on a grid within this share of its step: the sensor's clock of a phone wanders by less, and
// the neighbouring rates of the 1001 family part by more within a few seconds.
constexpr double kOnTheGrid = 0.1;
// An average within this share of a shooting rate is that rate.
constexpr double kSameRate = 0.001;
// Fewer pictures than the grid has, by more than this share, are gaps in it.
constexpr double kFewer = 0.01;

/// How far the farthest of `times` lies from the grid of `rate` through the first, as a share of its step;
/// and whether two follow each other in one step.
struct Fit {
    double worst = std::numeric_limits<double>::infinity();
    bool single_step = false;
};

Fit FitOn(std::span<const double> sorted, Ratio rate, double tick) {
    Fit fit{.worst = 0.0};
    const double per_second = rate.Value();
    double last_step = 0.0;
    for (std::size_t at = 1; at < sorted.size(); ++at) {
        const double steps = (sorted[at] - sorted.front()) * per_second;
        const double nearest = std::round(steps);
        // The container's clock rounds each time, the first among them.
        const double off = std::max(std::abs(steps - nearest) - tick * per_second, 0.0);
        fit.worst = std::max(fit.worst, off);
        if (nearest - last_step == 1.0) fit.single_step = true;
        last_step = nearest;
    }
    return fit;
}

// Pictures that come at fewer than half of a grid's rate lie on it as on a finer count of time, and not
// on the rate that they were shot at.
bool ShotOn(Ratio grid, double average) { return average >= grid.Value() / 2; }

// A picture that the container lists twice is one picture.
std::vector<double> SortedOnce(std::span<const double> times) {
    std::vector<double> sorted(times.begin(), times.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

Ratio GridOfSorted(std::span<const double> sorted, double tick) {
    if (sorted.size() < 2) return {};
    Ratio best;
    double best_worst = kOnTheGrid;
    for (const Ratio rate : kShootingRates) {
        // A clock that counts in steps near the grid's own cannot tell it from another.
        if (tick * rate.Value() > kOnTheGrid) continue;
        const Fit fit = FitOn(sorted, rate, tick);
        // Of the grids that fit as well, the coarsest: each picture also lies on one twice as fine.
        if (fit.worst <= best_worst && !(best.IsKnown() && fit.worst == best_worst) && fit.single_step) {
            best = rate;
            best_worst = fit.worst;
        }
    }
    return best;
}

}  // namespace

Ratio GridOfPictures(std::span<const double> times, double tick) {
    return GridOfSorted(SortedOnce(times), tick);
}

bool HasGapsIn(Ratio grid, Ratio average) {
    if (!grid.IsKnown() || !average.IsKnown()) return false;
    return average.Value() < grid.Value() * (1 - kFewer) && ShotOn(grid, average.Value());
}

Ratio GridFinerThan(Ratio stated, std::span<const double> times, double tick) {
    const std::vector<double> sorted = SortedOnce(times);
    const Ratio grid = GridOfSorted(sorted, tick);
    if (!grid.IsKnown() || grid.Value() <= stated.Value() || IsSameRate(stated, grid)) return {};
    // Two times at least, as the grid was found.
    const double average = double(sorted.size() - 1) / (sorted.back() - sorted.front());
    return ShotOn(grid, average) ? grid : Ratio{};
}

bool IsSameRate(Ratio one, Ratio other) {
    return one.IsKnown() && other.IsKnown() &&
           std::abs(one.Value() - other.Value()) <= other.Value() * kSameRate;
}

bool IsShootingRate(Ratio rate) {
    return std::any_of(kShootingRates.begin(), kShootingRates.end(),
                       [&](Ratio shooting) { return IsSameRate(rate, shooting); });
}

}  // namespace platform::media
