/*
 * Replays a decoder buffer backwards in time to check a schedule. Packs must be added from last to
 * first, because the walker cannot return to units it has passed. Overflow is reported to the
 * caller, while underrun throws.
 */
#include "dvd/mux/scheduling/buffer_verifier.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/scheduling/transfer_time.h"

bool BufferVerifier::AddPack(std::int32_t payload, std::int32_t lead_bytes, Ticks scr, double rate) {
    bool overflowed = content_ > capacity_;
    // Going back, a pack's payload leaves the buffer and decoded units return to it. Content may
    // be negative inside the loop, until the part that had arrived is added. From 1500, a payload
    // of 2000 leaves -500; with 1470 arrived that is 970, and a returning unit of 768 makes it
    // 1738.
    content_ -= payload;

    while (!walker_.IsExhausted() && walker_.Current().time >= scr) {
        last_time_ = walker_.Current().time;
        const auto arrived =
            std::clamp<std::int64_t>(BytesTransferred(last_time_ - scr, rate) - lead_bytes, 0, payload);
        if (content_ + arrived < 0) ThrowUnderrun("Mid pack", content_ + arrived);
        content_ += walker_.TakeBytesNotBefore(last_time_);
        overflowed |= content_ + arrived > capacity_;
    }

    last_time_ = scr;
    if (content_ < 0) ThrowUnderrun("Start of pack", content_);
    return overflowed;
}

Ticks BufferVerifier::FillDeadline() const {
    if (content_ >= capacity_) return std::numeric_limits<Ticks>::max();

    const auto& current = walker_.Current();
    if (current.size == 0) return 0;

    // With no later unit and no pack yet, there is no rate of filling to go by.
    const Ticks reference = walker_.Following().size != 0 ? walker_.Following().time : last_time_;
    // The product below would overflow with kNever in it.
    if (reference == BackwardChunkWalker::kNever) return current.time;
    // Extends the current unit's rate back to where the free space is filled. With 3072 bytes free
    // and 1536 bytes between 9000 and 12000, the result is 12000 - 6000 = 6000.
    return reference - (capacity_ - content_) * (reference - current.time) / current.size;
}

void BufferVerifier::ThrowUnderrun(const char* where, std::int64_t content) const {
    QK_X::ThrowDVDErr(msg::kInconsistency, ToString(key_) + " buffer verifier self-consistancy failure: " +
                                               where + " underrun:  SCR = " + std::to_string(last_time_) +
                                               ", content = " + std::to_string(content) + " bytes.");
}
