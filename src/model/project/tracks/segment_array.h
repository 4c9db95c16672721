#pragma once

#include <optional>

#include "model/project/tracks/segment_editor.h"

/// The segments of a track, in order of their starts.
///
/// Times are seconds on the program chain's timeline. A search that finds nothing gives an invalid editor.
class SegmentArray : public EditorArray<SegmentEditor> {
public:
    using EditorArray::EditorArray;

    TrackEditor GetTrackEditor() const;

    // By start, not by index; among equal starts, the one with the highest index.
    SegmentEditor GetFirstSegment() const;
    SegmentEditor GetLastSegment() const;
    /// The latest end of a segment; 0 without any.
    double GetEndOfPresentation() const;

    /// With a `play_time`: the segment of that start and length, each to within twice the tolerance.
    /// With 0: the segment that plays at `time`, or else the nearest one within the tolerance.
    SegmentEditor FindSegment(double time, double play_time, double tolerance) const;
    /// The last segment to start at or before `time`. Throws `BadEditorExcept` when there is none.
    SegmentEditor FindSegmentByStartTime(double time) const;
    /// The first segment that reaches into the area by more than twice the tolerance, other than the one with
    /// the excluded start and length, which is usually being moved.
    SegmentEditor FindSegmentInArea(double start, double length, double tolerance, double exclude_start = 0,
                                    double exclude_play_time = 0) const;
    bool IsEmptyArea(double start, double length, double tolerance) const {
        return !FindSegmentInArea(start, length, tolerance).IsValid();
    }
    /// The length of the gap in which `time` lies; 0 in a segment, at its ends, and after the last one.
    double CalcGap(double time) const;

    // These two always answer true; a locked `TrackEditor` refuses them.

    /// Shifts every segment that ends after `time`.
    bool Ripple(double time, double delta) const;
    /// Puts a segment whose start has changed back in order.
    bool PromoteSegment(const SegmentEditor& segment) const;

    /// The index of the first segment, from `from` on, that plays the stream.
    std::optional<std::uint32_t> FindNextSegmentUsage(const std::string& session, std::uint32_t stream_id,
                                                      std::uint32_t from = 0) const;
    bool IsSessionFileUsed(const std::string& name) const;
    SessionNames GetReferencedSessions() const;
    void MapReferencedSessions(const SessionNameMap& names) const;
};
