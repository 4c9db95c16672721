#pragma once

#include <deque>

#include "core/errors/session_messages.h"
#include "sessions/basic_session_file_mgr.h"

/// Stretches of several streams, one after another on a timeline of 27 MHz ticks.
class MultiSessionFileAccessor {
public:
    // What `Error` answers. `Locate` also throws the first three, as DVD errors.
    static constexpr std::int32_t kNoPieces = msg::kNoPiecesCode;
    static constexpr std::int32_t kOutsideTimeline = msg::kOutsideTimelineCode;
    static constexpr std::int32_t kBeforeFirstPiece = msg::kBeforeFirstPieceCode;
    static constexpr std::int32_t kPieceWithoutBytes = msg::kPieceWithoutBytesCode;
    static constexpr std::int32_t kPiecesOverlap = msg::kPiecesOverlapCode;

    /// Appends `length` of the manager's stream, from `stream_start` on. Answers `Error()`.
    std::int32_t PushBack(const BasicSessionFileMgr& manager, Ticks stream_start, Ticks timeline_start,
                          Ticks length);
    void Assign(const MultiSessionFileAccessor& other) { *this = other; }
    Ticks GetEnd() const { return end_; }

    /// The last failure, or 0. Nothing but `SetError` clears it.
    std::int32_t Error() const { return error_; }
    std::int32_t SetError(std::int32_t code) { return error_ = code; }

    /// Goes to the presentation entry at a time.
    bool Locate(Ticks time);
    const AUInfo* GetPE() const;

    // Bytes, not counting missing media.
    std::uint64_t Size() { return Size(0, end_); }
    std::uint64_t Size(Ticks from, Ticks to);

private:
    struct Piece {
        Ticks End() const { return timeline_start + length; }
        double StreamTime(Ticks time) const { return TicksToSeconds(time - timeline_start + stream_start); }

        BasicSessionFileMgr manager;
        Ticks stream_start;
        Ticks timeline_start;
        Ticks length;
    };

    std::deque<Piece> pieces_;
    std::size_t current_ = 0;
    Ticks end_ = 0;
    std::int32_t error_ = 0;
};
