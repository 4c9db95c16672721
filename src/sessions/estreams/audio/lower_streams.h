#pragma once

#include <memory>
#include <string_view>

#include "mpegparse/audio/bit_rate_stream.h"

namespace Stream {
class StreamInfoEditor;
}

// Setting up the parser of a coding. A value that the coding does not have throws the parser's status.

/// What the messages about the format of a PCM stream end in.
struct PCMFailureTexts {
    std::string_view stream;
    std::string_view timecode;
};
inline constexpr PCMFailureTexts kMappedPCMFailure = {"in pcm stream", "Time Code Format"};
inline constexpr PCMFailureTexts kFilePCMFailure = {"from pcm stream", "time code mode"};

/// Samples in the format that `info` states, from `first_sample` bytes on.
std::unique_ptr<pcm_stream> MakePCMStream(const Stream::StreamInfoEditor& info, std::uint64_t first_sample,
                                          const PCMFailureTexts& texts);

/// Gives `lower` the sampling rate and the bit rate that `info` states. Messages end in `stream`.
void SetRates(bit_rate_stream& lower, const Stream::StreamInfoEditor& info, std::string_view stream);

/// In bytes, and at 44.1 kHz not whole.
double AverageFrameSize(const dvd_audio_stream& lower);
