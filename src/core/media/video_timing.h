#pragma once

// The frame grids of the two television systems. Times are seconds.

/// Two times of a project that differ by less than this are the same.
inline constexpr double kTimeTolerance = 1.0 / 3000;

constexpr double VideoFrameRate(bool ntsc) { return ntsc ? 30000.0 / 1001 : 25.0; }
constexpr double VideoFrameDuration(bool ntsc) { return ntsc ? 1001.0 / 30000 : 0.04; }

/// The shortest video that a disc can hold: a VOBU lasts at least 0.4 s, which is 12 frames or 10.
constexpr double MinimumVideoDuration(bool ntsc) { return ntsc ? 0.4004 : 0.4; }
