#pragma once

#include <cstdint>

/// The outcome of reading a time. `TCString2Seconds` throws these as codes of the DVD family.
enum class [[nodiscard]] TimecodeStatus : std::int32_t{
    Ok = 0,
    Invalid = -1,  ///< An unknown mode or rate, or a time out of range.
    NotATimecodeMode = -4800,
    DroppedLabel = -4801,
    FrameOutOfRange = -4802,
    Malformed = -4804,
    NegativeField = -4805,
};
