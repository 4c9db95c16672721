/*
 * Counts bytes into the fill as they arrive, but queues a unit for removal only once it is
 * complete.
 */
#include "macros/vcd/decoder_buffer_model.h"

#include <utility>

std::optional<Ticks> DecoderBufferModel::NextRemovalTime() const {
    if (pending_units_.empty()) return std::nullopt;
    return pending_units_.front().removalTime;
}

void DecoderBufferModel::StartUnit(Ticks removal_time, std::uint32_t size) {
    current_unit_ = {.unitBytes = size, .removalTime = removal_time};
}

void DecoderBufferModel::DeliverBytes(std::uint32_t count) {
    fill_ += count;
    current_unit_.bytesDelivered += count;
    // The exchange leaves an empty unit behind, so StartUnit has to precede the next delivery.
    if (current_unit_.bytesDelivered >= current_unit_.unitBytes)
        pending_units_.push_back(std::exchange(current_unit_, {}));
}

void DecoderBufferModel::RemoveDue(Ticks now) {
    // Checking only the front relies on units being started in order of removal time.
    while (!pending_units_.empty() && pending_units_.front().removalTime <= now) {
        fill_ -= pending_units_.front().unitBytes;
        pending_units_.pop_front();
    }
}
