#pragma once

#include <vector>

#include "mpegparse/audio/pcm_file_header.h"
#include "storage/rtstream/file_rt_stream.h"

/// The samples of an uncompressed audio file in the byte order of DVD linear PCM, at positions 0 to the data
/// size.
///
/// 16-bit samples are big-endian. 24-bit samples go in groups of two sample frames: the upper two bytes of
/// each sample, then the low byte of each. The end of the data shows as a short count; a failed read of the
/// file throws a DVD error.
class lpcm_rt_stream : public file_rt_stream {
public:
    /// `file` must outlive the stream. Samples that are not stored in two or three bytes throw a DVD error.
    lpcm_rt_stream(rt_stream& file, const PCMFileFormat& format);

    const PCMFileFormat& format() const { return format_; }

    transfer read_at(std::int64_t pos, buffer bytes) override;
    file_size get_file_size() override { return {format_.data_size}; }
    std::int32_t set_file_size(std::int64_t) override { return kUnsupported; }

private:
    /// The converted bytes from `pos` to the end of the block that holds it.
    const_buffer bytes_from(std::int64_t pos);
    void load_block(std::int64_t start);

    rt_stream& file_;
    PCMFileFormat format_;
    std::size_t group_size_;
    std::vector<std::uint8_t> stored_;
    std::vector<std::uint8_t> converted_;
    std::int64_t block_start_ = 0;
};

class wav_rt_stream : public lpcm_rt_stream {
public:
    /// Throws as `ReadWAVHeader` does.
    explicit wav_rt_stream(rt_stream& file) : lpcm_rt_stream(file, ReadWAVHeader(file)) {}
};
