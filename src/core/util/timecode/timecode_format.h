#pragma once

#include <string>

#include "core/util/timecode/timecode_mode.h"

// What the formatters answer for a time or a mode that they cannot write.
inline constexpr char kTimeNotAvailable[] = "n/a";
inline constexpr char kTimecodeOverflow[] = "99:99:99:99";

/// A time in any mode. `precise` adds sub-frames, or two more decimals; `sample_rate` serves `TC_SAMPLES`;
/// only the 75-frame modes can go without `hours`. `kTimeNotAvailable` from 25 hours on.
std::string SecondsToTCString(double seconds, TimecodeMode mode, bool precise = false,
                              double sample_rate = 0.0, bool hours = true);

struct TimecodeStyle {
    bool fraction = false;  ///< Append the sub-frames.
    bool star = false;      ///< Without `fraction`: append "*" in the second half of a frame.
    bool hours = true;
    double sub_scale = kSubFramesPerFrame;
};

/// Empty for a mode that is no timecode; `kTimecodeOverflow` beyond 100 hours.
std::string SecondsToTimecodeText(double seconds, TimecodeMode mode, const TimecodeStyle& style = {});

std::string FeetFramesToText(double seconds, TimecodeMode mode, bool fraction);
std::string FormatSeconds(double seconds, bool precise);

double RoundToThirtieth(double seconds);
