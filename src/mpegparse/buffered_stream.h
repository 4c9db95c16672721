#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mpegparse/syntax/bit_extractor.h"

class rt_stream;

/// Looks ahead into a stream, from its read position to the end of what it could give at construction, and
/// reads bytes and bit fields from it. A failed read of the source is kept as the status and thrown as a DVD
/// error; reading a field past the end throws `no_more_bits_error`.
class BufferedStream {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    explicit BufferedStream(rt_stream& source);

    std::int32_t GetStatus() const { return status_; }
    /// The position in the source of the current byte.
    std::int64_t GetPosition() const { return position_; }
    std::int64_t GetBytesRemaining() const { return end_ - position_; }

    /// The buffered bytes from the current one on: at least `count` of them, unless the data ends sooner.
    ByteSpan Peek(std::size_t count);
    /// Goes to the start of a byte, and no further than the end.
    void Skip(std::uint64_t bytes);

    std::uint32_t PeekBits(unsigned count);
    std::uint32_t ReadBits(unsigned count);

    // Big-endian, from the start of the current byte.
    std::uint8_t Read8() { return ReadAligned(8); }
    std::uint16_t Read16() { return ReadAligned(16); }
    std::uint32_t Read32() { return ReadAligned(32); }

private:
    std::uint32_t ReadAligned(unsigned count);
    void Refill();

    rt_stream& source_;
    std::int64_t position_;
    std::int64_t end_;
    unsigned bits_used_ = 0;  ///< Of the current byte.
    std::int32_t status_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::int64_t buffer_start_;
};
