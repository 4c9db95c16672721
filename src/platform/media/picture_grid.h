#pragma once

// The grid of rates on which a stream's pictures lie, when they come unevenly: phones drop pictures where
// the light is low, and the pictures that are left keep the times of the grid that the camera shot on.

#include <span>

#include "platform/media/stream_facts.h"

namespace platform::media {

/// The rate of the grid on which every one of `times` lies (seconds, in any order, each within the
/// container's `tick` of it), of the rates that films are shot at, when one picture follows another on
/// it in one step at least: 0/0 when they lie on none, or only at steps of two or more.
Ratio GridOfPictures(std::span<const double> times, double tick);

/// Whether a stream whose pictures come at `average` a second on the grid `grid` has gaps in it: fewer
/// than the grid's pictures, yet half of them at least, so that the grid is what it was shot at and not
/// a finer count of time.
bool HasGapsIn(Ratio grid, Ratio average);

/// Where a container states one rate, a camera's, for every picture and for their average alike, as a
/// header that holds a default length of each picture does: the grid that `times` lie on (as for
/// `GridOfPictures`) where it is finer than `stated`, which is then an average or a guess, with half of its
/// pictures at least; 0/0 where they lie on the stated rate.
Ratio GridFinerThan(Ratio stated, std::span<const double> times, double tick);

/// Whether `rate` is one of the rates that films are shot at, near enough that its pictures are taken to
/// come evenly.
bool IsShootingRate(Ratio rate);
/// Whether two rates are the same, but for the rounding of a container's clock.
bool IsSameRate(Ratio one, Ratio other);

}  // namespace platform::media
