#pragma once

#include <ostream>

#include "core/util/raw_buffer_stream_buf.h"

/// An output stream into memory that the caller owns. It goes bad when that is full.
class ORawBufferStream : public std::ostream {
public:
    explicit ORawBufferStream(std::span<std::uint8_t> bytes) : std::ostream(nullptr) {
        rdbuf(buffer_.Open(bytes, 0, RawBufferStreamBuf::Mode::Write));
    }

private:
    RawBufferStreamBuf buffer_;
};
