#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <streambuf>

/// A stream buffer over memory that the caller owns. It never grows: writing fails at the end.
class RawBufferStreamBuf : public std::streambuf {
public:
    enum class Mode { Read = 1, Write, Both };

    /// The first `count` bytes can be read; writing starts at the front. Null when a buffer is open already,
    /// and for a count or a mode out of range.
    RawBufferStreamBuf* Open(std::span<std::uint8_t> buffer, std::size_t count, Mode mode);

protected:
    int_type underflow() override;
    /// Moves both positions together, and no further than there is something to read or has been written.
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    /// How many bytes are in use, counting those written since the last call.
    off_type UpdateExtent();

    char* buffer_ = nullptr;
    off_type extent_ = 0;
};
