#pragma once

#include <optional>
#include <span>
#include <vector>

#include "dvd/mux/scheduling/stream_muxer.h"

/// The muxers of one VOB in key order, and the rules of which must wait for which. In disc order these make
/// a NAV pack the first of the VOB and put it before the video and subpictures of its VOBU, put the first
/// video before any subpicture and a DIVX record before its picture, keep subpictures, and audio cut where
/// cells start, within their cell, and keep the streams that angles share within their interleaved unit.
class StreamMuxerTable {
public:
    struct Readiness {
        bool ready = false;
        const StreamMuxer* waits_for = nullptr;  ///< Null also when it waits for no stream in particular.
    };

    /// Muxers must be added in key order.
    void Add(StreamMuxer muxer);

    std::span<StreamMuxer> All() { return muxers_; }
    std::span<const StreamMuxer> All() const { return muxers_; }
    StreamMuxer* Find(TrackKey key);
    /// The NAV muxer, unless there is none or it has finished.
    const StreamMuxer* PendingNAV() const { return Pending(nav_); }

    /// Whether `muxer` may emit its current pack now.
    Readiness IsReady(const StreamMuxer& muxer) const;

private:
    using Slot = std::optional<std::size_t>;

    const StreamMuxer* Pending(Slot slot) const {
        return slot && !muxers_[*slot].IsFinished() ? &muxers_[*slot] : nullptr;
    }

    template <typename Predicate>
    const StreamMuxer* FindPending(Predicate matches) const;

    const StreamMuxer* BlockerOfNAV(const StreamMuxer& nav) const;
    const StreamMuxer* BlockerOfVideo(const StreamMuxer& video) const;
    const StreamMuxer* BlockerOfCell(const StreamMuxer& muxer) const;
    const StreamMuxer* BlockerOfDIVX(const StreamMuxer& divx) const;
    const StreamMuxer* BlockerAtStop(const StreamMuxer& muxer) const;

    std::vector<StreamMuxer> muxers_;
    Slot nav_;
    Slot video_;
    Slot divx_;
};
