/*
 * Turns the pack context into a byte stream through a buffer of one pack. Both read and copy_to
 * drain that buffer before new packs are made, which keeps the bytes in order when calls of any
 * size are mixed. The end is reached when the context fills nothing, and a call then returns the
 * shorter count it has.
 */
#include "vcd/tracks/svcd_writer_rt_stream.h"

#include <algorithm>
#include <cstring>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "vcd/volume/svcd_track_pack_context.h"

SVCD_writer_rt_stream::SVCD_writer_rt_stream(ref_ptr<SVCDTrackPackContext> context, bool with_subheaders)
    : context_(std::move(context)), with_subheaders_(with_subheaders) {
    if (!context_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    buffer_.resize(context_->UnitSize(with_subheaders_));
    // The first pack is made at once, so an empty track is at its end before any read.
    Refill();
}

SVCD_writer_rt_stream::~SVCD_writer_rt_stream() = default;

// Call this only with the buffer drained, as it overwrites what is left.
void SVCD_writer_rt_stream::Refill() {
    offset_ = 0;
    filled_ = context_->FillPacks(buffer_, with_subheaders_);
    if (filled_ == 0) at_end_ = true;
}

// With 2,336-byte units and a drained buffer, a read of 5,000 bytes makes two units in place,
// 4,672 bytes, then refills the buffer and takes the last 328 from it.
rt_stream::transfer SVCD_writer_rt_stream::read(buffer bytes) {
    transfer done;
    while (!bytes.empty() && !at_end_) {
        std::size_t count = 0;
        if (offset_ < filled_) {
            count = std::min(filled_ - offset_, bytes.size());
            std::memcpy(bytes.data(), buffer_.data() + offset_, count);
            offset_ += count;
        } else if (const std::size_t units = bytes.size() / buffer_.size(); units > 0) {
            // Whole packs are made where they are read to.
            count = context_->FillPacks(bytes.first(units * buffer_.size()), with_subheaders_);
            at_end_ = count == 0;
        } else {
            Refill();
        }
        position_ += static_cast<std::int64_t>(count);
        done.count += count;
        bytes = bytes.subspan(count);
    }
    return done;
}

rt_stream::transfer SVCD_writer_rt_stream::copy_to(rt_stream& destination, std::size_t count) {
    transfer done;
    while (count > 0 && !at_end_) {
        if (offset_ == filled_) {
            Refill();
            continue;
        }
        const std::size_t piece = std::min(filled_ - offset_, count);
        const transfer written = destination.write(std::span(buffer_).subspan(offset_, piece));
        // Advances only by what the destination took, so the rest of a partial write stays for the
        // next call.
        offset_ += written.count;
        position_ += static_cast<std::int64_t>(written.count);
        done.count += written.count;
        count -= written.count;
        if (!written.ok()) {
            done.status = written.status;
            return done;
        }
        // A destination that takes nothing yet reports success would otherwise keep this loop
        // running forever.
        if (written.count == 0) {
            done.status = kUnsupported;
            return done;
        }
    }
    return done;
}

// The packs are made in order, once.
std::int32_t SVCD_writer_rt_stream::set_read_pos(std::int64_t) { return msg::kUnimplemented.code; }
std::int32_t SVCD_writer_rt_stream::advance_read_pos(std::int64_t) { return msg::kUnimplemented.code; }
rt_stream::transfer SVCD_writer_rt_stream::read_at(std::int64_t, buffer) { return {0, kUnsupported}; }

std::int32_t SVCD_writer_rt_stream::set_write_pos(std::int64_t) { return kUnsupported; }
rt_stream::transfer SVCD_writer_rt_stream::write(const_buffer) { return {0, kUnsupported}; }
rt_stream::transfer SVCD_writer_rt_stream::write_at(std::int64_t, const_buffer) { return {0, kUnsupported}; }
rt_stream::transfer SVCD_writer_rt_stream::copy_from(rt_stream&, std::size_t) { return {0, kUnsupported}; }
