#pragma once

#include <bit>
#include <cstdint>
#include <string>

class rt_stream;

/// Where the samples of an uncompressed audio file lie, and what they are.
struct PCMFileFormat {
    std::int64_t data_start = 0;
    std::int64_t data_size = 0;
    double sample_rate = 0;  ///< Hz.
    std::uint16_t bits_per_sample = 0;
    std::uint16_t channels = 0;
    std::endian byte_order = std::endian::big;

    std::size_t BytesPerSample() const { return (bits_per_sample + 7) / 8; }
};

/// Takes plain PCM, mono or stereo, of 16 or 24 bits at 44.1 or 48 kHz. All else throws a DVD error.
PCMFileFormat ReadWAVHeader(rt_stream& file);

/// Takes any sample format. The data size is that of the stated sample frames, as far as the file holds them.
/// A file that is not AIFF, or lacks its format or its sound, throws the DVD error -1; one whose format or
/// sound no reader makes sound of, AIFF-C too, throws it as a `RefusedByEveryReader`.
PCMFileFormat ReadAIFFHeader(rt_stream& file);
PCMFileFormat ReadAIFFHeader(const std::string& path);
