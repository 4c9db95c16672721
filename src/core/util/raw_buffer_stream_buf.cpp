/*
 * Serves reads and writes on one caller-owned block through the standard get and put areas, both
 * of which start at `buffer_`. `extent_` marks the end of the bytes in use and follows the put
 * pointer whenever `UpdateExtent` looks, so written bytes become readable at the next underflow or
 * seek.
 */
#include "core/util/raw_buffer_stream_buf.h"

#include <algorithm>

RawBufferStreamBuf* RawBufferStreamBuf::Open(std::span<std::uint8_t> buffer, std::size_t count, Mode mode) {
    if (buffer_ || count > buffer.size() || mode < Mode::Read || mode > Mode::Both) return nullptr;

    buffer_ = reinterpret_cast<char*>(buffer.data());
    if (mode != Mode::Write) {
        setg(buffer_, buffer_, buffer_ + count);
        extent_ = static_cast<off_type>(count);
    }
    if (mode != Mode::Read) setp(buffer_, buffer_ + buffer.size());
    return this;
}

RawBufferStreamBuf::int_type RawBufferStreamBuf::underflow() {
    // In `Both` mode, writing may have passed the old end of the get area. Opened with 4 bytes and
    // 10 since written, a reader that has used up the 4 gets an area ending at 10.
    if (eback()) setg(buffer_, gptr(), buffer_ + UpdateExtent());
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

RawBufferStreamBuf::pos_type RawBufferStreamBuf::seekoff(off_type offset, std::ios_base::seekdir from,
                                                         std::ios_base::openmode which) {
    if (from == std::ios_base::end) return seekpos(UpdateExtent() + offset, which);
    if (from == std::ios_base::beg) return seekpos(offset, which);

    const off_type current = (which & std::ios_base::out) ? pptr() - pbase() : gptr() - eback();
    // Asking for one position must not drag the other along.
    return buffer_ && offset == 0 ? pos_type(current) : seekpos(current + offset, which);
}

RawBufferStreamBuf::pos_type RawBufferStreamBuf::seekpos(pos_type position, std::ios_base::openmode) {
    if (!buffer_ || off_type(position) < 0) return off_type(-1);

    // The extent must be taken before `setp`, which returns the put pointer to the front and so
    // loses how far writing had come.
    const off_type target = std::min<off_type>(position, UpdateExtent());
    if (eback()) setg(buffer_, buffer_ + target, buffer_ + extent_);
    if (pbase()) {
        setp(buffer_, epptr());
        pbump(static_cast<int>(target));
    }
    return target;
}

RawBufferStreamBuf::off_type RawBufferStreamBuf::UpdateExtent() {
    return extent_ = std::max<off_type>(extent_, pptr() - pbase());
}
