#pragma once

#include <cstdint>

/// How a time is written for people. Projects and sessions store these numbers.
enum TimecodeMode : std::int32_t {
    TC_GLOBAL = 0,  ///< No mode of its own: conversions warn, and use `TC_2997_NDF`.
    TC_SECONDS = 1,
    TC_30_NDF = 2,
    TC_2997_DF = 3,
    TC_75_ROUNDED = 4,  ///< CD frames, of a time first rounded to a thirtieth of a second.
    TC_24 = 5,
    TC_PAL = 6,
    TC_SAMPLES = 7,
    TC_FILM16_24 = 8,
    TC_FILM35_24 = 9,
    TC_FILM16_24_ALIAS = 10,
    TC_FILM16_25 = 11,
    TC_FILM16_30 = 12,
    TC_FILM35_24_ALIAS = 13,
    TC_FILM35_25 = 14,
    TC_FILM35_30 = 15,
    TC_2997_NDF = 19,
    TC_30_DF = 20,
    TC_FILM16_23976 = 21,
    TC_FILM35_23976 = 22,
    TC_GLOBAL_ALIAS = 23,
    TC_75 = 24,
};

inline constexpr double kNtscFrameRate = 29.970029970029973;

/// A fraction of a frame is written as "." and a number of these.
inline constexpr int kSubFramesPerFrame = 80;

/// 25 hours. Times from here on are neither written nor read.
inline constexpr double kTimecodeLimitSeconds = 90'000;

/// Drop-frame counting skips this many labels at the start of each minute that is no multiple of ten.
inline constexpr int kDroppedLabels = 2;

constexpr bool IsDroppedLabel(std::int32_t minutes, std::int32_t seconds, std::int32_t frames) {
    return minutes % 10 != 0 && seconds == 0 && frames < kDroppedLabels;
}

enum class TimeNotation {
    Unsupported,
    Seconds,
    Samples,
    NonDropFrame,  ///< HH:MM:SS:FF
    DropFrame,     ///< HH;MM;SS;FF
    FeetAndFrames,
};

struct TimecodeTraits {
    TimeNotation notation = TimeNotation::Unsupported;
    double nominal_rate = 0.0;
    double pull_down = 1.0;
    int frames_per_unit = 0;  ///< Labels in a labelled second, or frames in a foot.

    constexpr double FrameRate() const { return nominal_rate * pull_down; }
    constexpr bool IsTimecode() const {
        return notation == TimeNotation::NonDropFrame || notation == TimeNotation::DropFrame;
    }
};

/// The global modes count as unsupported here.
TimecodeTraits TraitsOf(TimecodeMode mode);

TimecodeMode TCModeOrDefault(TimecodeMode mode);
TimecodeMode TCModeForFlags(bool ntsc, bool drop_frame);

/// Frames a second; 0 for a mode that counts none.
double FrameRate(TimecodeMode mode);
double PullDownFactor(TimecodeMode mode);

/// 0 for a mode that is not for film.
double FramesPerFoot(TimecodeMode mode);
