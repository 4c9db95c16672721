#pragma once

#include <cstdint>

#include "dvd/mux/scheduling/backward_chunk_walker.h"

/// The fill of one stream's decoder buffer, with time running backwards: passing a decoding time puts that
/// access unit back into the buffer, and scheduling a pack takes its payload out.
class BufferVerifier {
public:
    BufferVerifier(const PackList& packs, const CVNode* preceding, std::int32_t capacity)
        : key_(packs.GetKey()), capacity_(capacity), walker_(packs, preceding) {}

    /// Takes out a pack sent at `scr` whose `payload` follows `lead_bytes`. Returns whether the buffer
    /// overflowed; an underrun, which a kept deadline rules out, is thrown.
    bool AddPack(std::int32_t payload, std::int32_t lead_bytes, Ticks scr, double rate);

    /// Moves back to `clock` without a pack, and returns whether the buffer is then too full.
    bool Overflows(Ticks clock) {
        if (clock < last_time_) content_ += walker_.TakeBytesNotBefore(clock);
        return content_ > capacity_;
    }

    /// An estimate of the time at which the buffer, left without a pack, would be full.
    Ticks FillDeadline() const;

private:
    [[noreturn]] void ThrowUnderrun(const char* where, std::int64_t content) const;

    TrackKey key_;
    std::int64_t content_ = 0;
    std::int64_t capacity_;
    BackwardChunkWalker walker_;
    Ticks last_time_ = BackwardChunkWalker::kNever;
};
