#pragma once

#include "model/project/tracks/segment_array.h"
#include "schema/deduva/track.h"
#include "schema/deduva/track_overview.h"
#include "schema/e_decode_stream_type.h"
#include "schema/e_track_type.h"

class PGCEditor;

/// One video, audio, subpicture or highlight track of a program chain: segments on a timeline in seconds.
class TrackEditor : public Deduva::TrackEditorBase {
public:
    using Overview = TrackOverviewEditor;

    struct TypeIs {
        ETrackType type = ETrackType::None;

        bool operator()(const TrackEditor& track) const { return track.GetType() == type; }
    };
    struct IsSelected {
        bool operator()(const TrackEditor& track) const { return track.GetOverview().GetSelected(); }
    };

    using TrackEditorBase::TrackEditorBase;

    PGCEditor GetPGC() const;

    ETrackType GetType() const;
    /// Whether a track of the project's text may be of the kind that it names: "VIDEO", "HILITE".
    static bool IsTypeText(std::string_view text);
    /// The kind that a track's text names; none for another text.
    static ETrackType TypeOfText(std::string_view text);
    void SetType(ETrackType type) const;
    EDecodeStreamType GetDecodingStreamType() const;
    void SetDecodingStreamType(EDecodeStreamType type) const;

    std::uint32_t GetSegmentCount() const { return GetSegmentArray().Size(); }
    SegmentEditor GetSegment(std::uint32_t index) const { return GetSegmentArray().Get(index); }
    /// An invalid editor for an unknown name.
    SegmentEditor GetSegment(const std::string& name) const { return GetSegmentArray().Get(name); }

    SegmentEditor AddSegment() const { return GetSegmentArray().Append(); }
    SegmentEditor InsertSegmentAt(std::uint32_t index) const { return GetSegmentArray().Insert(index); }
    /// The new segment goes before any others of that start. Nothing moves aside, and it may overlap.
    SegmentEditor InsertSegment(double start) const;
    /// The same, playing a stream of the entry `session` from its beginning.
    SegmentEditor InsertSegment(const std::string& session, std::uint32_t stream_id,
                                const std::string& stream_name, Stream::eStreamClassType stream_class,
                                double start, double play_time) const;
    void RemoveAllSegments() const;
    void SelectAllSegments(bool selected) const;

    bool HasLine21Data(Line21Field field) const;

    // The rest is as in `SegmentArray`, except that a locked track moves nothing and answers false.

    bool Ripple(double time, double delta) const {
        return !GetLock() && GetSegmentArray().Ripple(time, delta);
    }
    bool PromoteSegment(const SegmentEditor& segment) const {
        return !GetLock() && GetSegmentArray().PromoteSegment(segment);
    }

    double GetEndOfPresentation() const { return GetSegmentArray().GetEndOfPresentation(); }
    SegmentEditor GetFirstSegment() const { return GetSegmentArray().GetFirstSegment(); }
    SegmentEditor GetLastSegment() const { return GetSegmentArray().GetLastSegment(); }
    SegmentEditor FindSegment(double time, double play_time, double tolerance) const {
        return GetSegmentArray().FindSegment(time, play_time, tolerance);
    }
    SegmentEditor FindSegmentByStartTime(double time) const {
        return GetSegmentArray().FindSegmentByStartTime(time);
    }
    SegmentEditor FindSegmentInArea(double start, double length, double tolerance, double exclude_start = 0,
                                    double exclude_play_time = 0) const {
        return GetSegmentArray().FindSegmentInArea(start, length, tolerance, exclude_start,
                                                   exclude_play_time);
    }
    bool IsEmptyArea(double start, double length, double tolerance) const {
        return GetSegmentArray().IsEmptyArea(start, length, tolerance);
    }

    /// Asking adds nothing to a track that has no segments.
    bool IsSessionFileUsed(const std::string& name) const {
        const SegmentArray segments = FindSegmentArray();
        return segments.IsValid() && segments.IsSessionFileUsed(name);
    }
    std::optional<std::uint32_t> FindNextSegmentUsage(const std::string& session, std::uint32_t stream_id,
                                                      std::uint32_t from = 0) const {
        return GetSegmentArray().FindNextSegmentUsage(session, stream_id, from);
    }
};
