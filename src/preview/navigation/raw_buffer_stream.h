#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>

#include "core/util/raw_buffer_stream_buf.h"

/// An input stream over bytes that the caller owns and keeps, such as a highlight record of a play item.
class IRawBufferStream : public std::istream {
public:
    IRawBufferStream() : std::istream(nullptr) {}

    /// Reads the first `count` bytes of `buffer`. Sets the fail bit when a buffer is open already, when
    /// `count` is larger than the buffer, or for a mode out of range.
    void Open(std::span<std::uint8_t> buffer, std::size_t count, RawBufferStreamBuf::Mode mode) {
        if (rdbuf() || !buffer_.Open(buffer, count, mode)) {
            setstate(std::ios_base::failbit);
            return;
        }
        rdbuf(&buffer_);
        clear();
    }

private:
    RawBufferStreamBuf buffer_;
};
