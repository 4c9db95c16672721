/*
 * Keeps one stretch of the source in a vector and refills it from the current position when a
 * request reaches past its end. Peek decides when to refill, Skip moves the position, and the bit
 * readers combine the two. The position only grows, so it never falls before the start of the
 * buffer.
 */
#include "mpegparse/buffered_stream.h"

#include "core/errors/qk_x.h"
#include "storage/rtstream/read_status.h"

BufferedStream::BufferedStream(rt_stream& source)
    : source_(source),
      position_(source.get_read_pos()),
      end_(position_ + source.read_space()),
      buffer_start_(position_) {}

ByteSpan BufferedStream::Peek(std::size_t count) {
    if (GetBytesRemaining() <= 0) return {};
    // Wanting at least one byte forces a refill once Skip has gone past the buffered bytes, where
    // subspan would otherwise get an offset beyond them.
    const std::int64_t wanted_end = position_ + std::clamp<std::int64_t>(count, 1, GetBytesRemaining());
    if (wanted_end > buffer_start_ + std::ssize(buffer_)) Refill();
    return ByteSpan(buffer_).subspan(position_ - buffer_start_);
}

void BufferedStream::Skip(std::uint64_t bytes) {
    position_ += static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, GetBytesRemaining()));
    bits_used_ = 0;
}

std::uint32_t BufferedStream::PeekBits(unsigned count) {
    BitExtractor bits(Peek(1 + BitExtractor::kMaxBits / 8));
    bits.SkipBits(bits_used_);
    return bits.ReadBits(count);
}

std::uint32_t BufferedStream::ReadBits(unsigned count) {
    const std::uint32_t value = PeekBits(count);
    const unsigned used = bits_used_ + std::min(count, BitExtractor::kMaxBits);
    // With 6 bits used, reading 5 makes 11: one byte is skipped and 3 bits are used. Skip clears
    // the bit count, so it has to come first.
    Skip(used / 8);
    bits_used_ = used % 8;
    return value;
}

std::uint32_t BufferedStream::ReadAligned(unsigned count) {
    bits_used_ = 0;
    return ReadBits(count);
}

void BufferedStream::Refill() {
    buffer_start_ = position_;
    buffer_.resize(std::min<std::int64_t>(kBufferSize, GetBytesRemaining()));
    const rt_stream::transfer done = source_.read_at(position_, buffer_);
    if (IsReadFailure(done.status)) {
        buffer_.clear();
        status_ = done.status;
        QK_X::ThrowDVDErr(status_);
    }
    // A short read pulls the end in, so later calls take the data to stop there.
    if (done.count < buffer_.size()) {
        buffer_.resize(done.count);
        end_ = position_ + std::ssize(buffer_);
    }
}
