#pragma once

#include <cstdint>

#include "codecs/mpeg_video/code_tables.h"
#include "codecs/mpeg_video/syntax.h"
#include "codecs/video_decoder/video_input.h"

namespace MpegVideo {

/// Reads a video stream bit by bit, from a byte position of its source on. Counts are 0 to 32.
class BitReader {
public:
    BitReader(rt_stream& source, std::int64_t position, Container container)
        : input_(source, position, container) {}

    std::uint32_t ShowBits(int count) {
        for (; valid_ < count; valid_ += 8) window_ = window_ << 8 | input_.NextByte();
        return static_cast<std::uint32_t>(window_ >> (valid_ - count) & ((std::uint64_t{1} << count) - 1));
    }

    std::uint32_t GetBits(int count) {
        const std::uint32_t bits = ShowBits(count);
        valid_ -= count;
        return bits;
    }

    int GetInt(int count) { return static_cast<int>(GetBits(count)); }
    bool GetFlag() { return GetBits(1) != 0; }
    void FlushBits(int count) { GetBits(count); }

    /// Consumes `code` if it comes next.
    bool Accept(Code code) {
        const bool found = ShowBits(code.length) == code.bits;
        if (found) FlushBits(code.length);
        return found;
    }

    /// Passes over bytes that each follow a 1 bit, and the 0 bit that ends them.
    void SkipExtraInformation() {
        while (GetFlag()) FlushBits(8);
    }

    /// Moves to the next start code and shows its last byte.
    std::uint8_t NextStartCode() {
        FlushBits(valid_ % 8);
        while (ShowBits(24) != kStartCodePrefix) FlushBits(8);
        return static_cast<std::uint8_t>(ShowBits(32));
    }

private:
    VideoInput input_;
    std::uint64_t window_ = 0;
    int valid_ = 0;  ///< How many of the window's low bits are still to be read.
};

}  // namespace MpegVideo
