#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "core/util/clock_ticks.h"

/// A picture or an audio frame on its way through a decoder's buffer.
struct BufferedUnit {
    std::uint32_t unitBytes = 0;
    std::uint32_t bytesDelivered = 0;
    Ticks removalTime = 0;
};

/// The buffer of one stream's decoder. Units arrive piece by piece, and leave whole when they are due.
class DecoderBufferModel {
public:
    explicit DecoderBufferModel(std::uint32_t capacity) : capacity_(capacity) {}

    /// Negative when the buffer has overflowed.
    std::int64_t FreeBytes() const { return capacity_ - fill_; }
    /// Of the oldest unit that is complete.
    std::optional<Ticks> NextRemovalTime() const;

    void StartUnit(Ticks removal_time, std::uint32_t size);
    /// No more than the current unit lacks.
    void DeliverBytes(std::uint32_t count);
    void RemoveDue(Ticks now);

private:
    std::int64_t capacity_;
    std::int64_t fill_ = 0;
    std::deque<BufferedUnit> pending_units_;
    BufferedUnit current_unit_;
};
