#pragma once

#include <cstdint>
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

/// What a timecode shows of a time: its labels, counted as the mode drops them, and the sub-frames past the
/// last label. A negative time gives the labels of its magnitude.
struct TimecodeLabels {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t frames = 0;
    std::int32_t sub_frames = 0;
    bool drop_frame = false;
};

/// All zero for a mode that is no timecode. Rounded to the nearest frame, or sub-frame with `fraction` or
/// `star`.
TimecodeLabels SecondsToTimecodeLabels(double seconds, TimecodeMode mode, const TimecodeStyle& style = {});

/// Empty for a mode that is no timecode; `kTimecodeOverflow` beyond 100 hours.
std::string SecondsToTimecodeText(double seconds, TimecodeMode mode, const TimecodeStyle& style = {});

std::string FeetFramesToText(double seconds, TimecodeMode mode, bool fraction);
std::string FormatSeconds(double seconds, bool precise);

double RoundToThirtieth(double seconds);
