#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/errors/timecode_status.h"
#include "core/util/timecode/timecode_mode.h"

struct [[nodiscard]] ParsedTime {
    TimecodeStatus status = TimecodeStatus::Ok;
    double seconds = 0.0;  ///< 0 after a failure.
};

/// What `TCString2Seconds` throws with the status of a text that is no time.
inline constexpr std::string_view kTimecodeNotConverted = "TCString2Seconds:Error performing conversion";

/// A time as a user typed it, with ":" or ";" in any timecode mode, snapped to a PAL frame in `TC_PAL` and to
/// an NTSC frame in every other mode. A closing "*" adds half a frame. Throws when the text is no such time.
double TCString2Seconds(std::string_view text, TimecodeMode mode);
std::optional<double> TryTCString2Seconds(std::string_view text, TimecodeMode mode);

/// A time in any mode, with an optional "-", exactly as written. `sample_rate` serves `TC_SAMPLES`.
ParsedTime TCTextToSeconds(std::string_view text, TimecodeMode mode, double sample_rate = 0.0);

struct [[nodiscard]] TimeWithRate : ParsedTime {
    TimecodeMode mode = TC_GLOBAL;
};

/// A timecode under a line that names its rate: "PAL", "29.97 NDF", "29.97 DF", "30 NDF" or "30 DF".
TimeWithRate ParseTimecodeWithRateHeader(std::string_view text);

struct [[nodiscard]] TimecodeFields {
    TimecodeStatus status = TimecodeStatus::Ok;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t frames = 0;  ///< After `DroppedLabel` or `FrameOutOfRange`, the nearest label that exists.
    std::optional<std::int32_t> sub_frames;
    bool star = false;
};

/// Leading fields may be left out: "1:05" is one second and five frames.
TimecodeFields ParseTimecodeFields(std::string_view text, TimecodeMode mode);

ParsedTime TimecodeTextToSeconds(std::string_view text, TimecodeMode mode);
ParsedTime FeetFramesTextToSeconds(std::string_view text, TimecodeMode mode);
double ParseDecimalSeconds(std::string_view text);
double ParseSamples(std::string_view text, double sample_rate);
