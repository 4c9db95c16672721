#pragma once

#include "model/project/tracks/session_names.h"
#include "schema/deduva/segment.h"
#include "schema/deduva/segment_overview.h"
#include "schema/deduva/stream_ref.h"

class SegmentArray;
class TrackEditor;

/// The video field whose line 21 carries a stream of closed captions.
enum class Line21Field : std::uint32_t { First = 1, Second = 2 };

/// A piece of one imported stream, placed on a track. Times are seconds on the program chain's timeline.
class SegmentEditor : public Deduva::SegmentEditorBase {
public:
    using Overview = SegmentOverviewEditor;

    using SegmentEditorBase::SegmentEditorBase;

    SegmentArray GetParent() const;
    TrackEditor GetTrackEditor() const;

    double GetPGCRelativeEndTime() const { return GetPGCRelativeStartTime() + GetPGCRelativePlayTime(); }

    FileRef GetLine21File(Line21Field field) const;
    double GetLine21Offset(Line21Field field) const;
    /// Only video and stills carry captions, whatever file another segment names.
    bool HasLine21Data(Line21Field field) const;

    /// Whether it plays that stream of the entry `session`. Without a reference it plays stream 0 of no
    /// entry.
    bool Plays(const std::string& session, std::uint32_t stream_id) const;

    // These cover the stream that it plays and those of its slide and its transition. Asking gives the
    // segment none of these references.

    /// Also true when the segment plays a menu that uses the entry.
    bool UsesSessionFile(const std::string& name) const;
    /// Holds the empty name when the segment plays no stream yet.
    SessionNames GetReferencedSessions() const;
    /// Names that the map lacks stay as they are.
    void MapReferencedSessions(const SessionNameMap& names) const;
};
