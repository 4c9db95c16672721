#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/util/timecode/timecode_mode.h"

// What the operations of a stream take and give.

/// Hears how much of a long operation is done, and answers true to stop it. May be empty.
using StreamProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct ChapterPointInfo {
    double time = 0.0;              ///< Seconds of stream time.
    double thumbnail_offset = 0.0;  ///< Seconds.
    std::uint32_t type = 0;
};

/// What a file of LPCM samples without a header cannot tell about itself.
struct RawAudioFormat {
    std::uint32_t sample_rate = 0;  ///< Hz.
    std::uint32_t bits_per_sample = 0;
    std::uint32_t channels = 0;
    std::uint32_t file_offset = 0;  ///< Bytes before the first sample.
    TimecodeMode timecode_format{};
    double start_time = 0.0;  ///< Seconds.
};

/// The paths of the closed captions of a video stream's two fields.
struct Line21Files {
    std::string first_field;
    std::string second_field;
};
