#pragma once

#include <cstdint>

#include "dvd/mux/packs/pack_list_iterator.h"

/// Follows the bytes that a stream puts into its decoder's buffer from the last to the first, in the order in
/// which they were taken out again, and on into the VOB played seamlessly before.
class BackwardChunkWalker {
public:
    /// Later than any real time, and still safe to calculate with.
    static constexpr Ticks kNever = 0x0FFF'FFFF'FFFF'FFFF;

    /// One access unit leaving the buffer.
    struct DecodeEvent {
        Ticks time = kNever;
        std::uint32_t size = 0;
    };

    /// `preceding` may be null.
    BackwardChunkWalker(const PackList& packs, const CVNode* preceding);

    bool IsExhausted() const { return exhausted_; }
    /// The latest event not yet taken, and the one after it in time.
    const DecodeEvent& Current() const { return current_; }
    const DecodeEvent& Following() const { return following_; }

    /// Walks past everything decoded at or after `time`, and returns its size.
    std::uint32_t TakeBytesNotBefore(Ticks time) {
        std::uint32_t bytes = 0;
        for (; !exhausted_ && current_.time >= time; StepBack())
            bytes += pack_.Plan().GetChunks()[chunk_].size;
        return bytes;
    }

private:
    void StepBack();
    bool StepBackOnePack();

    PackListIterator pack_;
    std::size_t chunk_ = 0;
    const PackList* preceding_packs_ = nullptr;
    Ticks time_offset_ = 0;
    DecodeEvent current_;
    DecodeEvent following_;
    bool exhausted_ = false;
};
