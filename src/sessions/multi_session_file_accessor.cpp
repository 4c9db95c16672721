/*
 * Maps times on one timeline to several streams. PushBack adds pieces in order of time, Locate
 * finds the piece that holds a time and moves its manager there, and GetPE then reads from that
 * piece. Size adds up the parts of the pieces that fall inside a range.
 */
#include "sessions/multi_session_file_accessor.h"

#include <algorithm>

#include "core/errors/session_messages.h"

namespace {

/// A stretch of up to 1.2 s can lie between two entries of a stream, and so have no bytes of its own.
constexpr Ticks kLongestEmptyStretch = SecondsToTicks(1.2);

}  // namespace

std::int32_t MultiSessionFileAccessor::PushBack(const BasicSessionFileMgr& manager, Ticks stream_start,
                                                Ticks timeline_start, Ticks length) {
    // A piece may touch the one before it or leave a gap, but not overlap it. This keeps the
    // starts in order, as the search in Locate needs.
    if (!pieces_.empty() && timeline_start < pieces_.back().End()) return SetError(kPiecesOverlap);
    pieces_.push_back({manager, stream_start, timeline_start, length});
    end_ = std::max(end_, pieces_.back().End());
    return error_;
}

bool MultiSessionFileAccessor::Locate(Ticks time) {
    if (pieces_.empty()) QK_X::ThrowDVDErr(SetError(kNoPieces));
    if (time < 0 || time > end_) QK_X::ThrowDVDErr(SetError(kOutsideTimeline));
    const auto next = std::ranges::upper_bound(pieces_, time, {}, &Piece::timeline_start);
    if (next == pieces_.begin()) QK_X::ThrowDVDErr(SetError(kBeforeFirstPiece));

    // The last piece that starts at or before the time is taken: with starts at 0 and 100, 99
    // gives the first and 100 the second.
    const auto piece = std::prev(next);
    if (!piece->manager.LocatePE(piece->StreamTime(time))) {
        SetError(msg::kDVDStreamEndOfStream.code);
        return false;
    }
    // Set only on success, so a failed move leaves GetPE with the earlier piece.
    current_ = static_cast<std::size_t>(piece - pieces_.begin());
    return true;
}

const AUInfo* MultiSessionFileAccessor::GetPE() const {
    if (pieces_.empty()) QK_X::ThrowDVDErr(kNoPieces);
    return pieces_[current_].manager.GetPE();
}

std::uint64_t MultiSessionFileAccessor::Size(Ticks from, Ticks to) {
    std::uint64_t total = 0;
    for (const Piece& piece : pieces_) {
        const DVDStream& stream = piece.manager.GetStream();
        const Ticks low = std::max(from, piece.timeline_start);
        const Ticks high = std::min(to, piece.End());
        if (low >= high || stream.IsEmpty() || stream.IsMissing()) continue;

        const std::uint64_t bytes = stream.Size(piece.StreamTime(low), piece.StreamTime(high), true);
        // The error is noted, but the sum goes on.
        if (bytes == 0 && high - low > kLongestEmptyStretch) SetError(kPieceWithoutBytes);
        total += bytes;
    }
    return total;
}
