#pragma once

#include "model/project/tracks/track_editor.h"

/// The tracks of a program chain, grouped by type: video, audio, subpicture, highlight.
///
/// A search that finds nothing gives an invalid editor.
class TrackArray : public EditorArray<TrackEditor> {
public:
    /// The indexes of a segment within the program chain.
    struct SegmentPosition {
        std::uint32_t track;
        std::uint32_t segment;

        bool operator==(const SegmentPosition&) const = default;
    };

    /// The kinds of display for which a subpicture stream has a track.
    struct SPUDecodeTypes {
        bool other = false;
        bool wide = false;
        bool letterbox = false;

        bool operator==(const SPUDecodeTypes&) const = default;
    };

    using TypeIterator = PredicateIterator<TrackEditor::TypeIs>;
    using SelectedIterator = PredicateIterator<TrackEditor::IsSelected>;

    using EditorArray::EditorArray;

    PGCEditor GetPGC() const;

    /// `for (const TrackEditor& angle : tracks.OfType(ETrackType::Video))`
    auto OfType(ETrackType type) const { return Where(TrackEditor::TypeIs{type}); }
    TypeIterator VideoTrackBegin() const { return OfType(ETrackType::Video).begin(); }
    TypeIterator VideoTrackEnd() const { return OfType(ETrackType::Video).end(); }
    TypeIterator AudioTrackBegin() const { return OfType(ETrackType::Audio).begin(); }
    TypeIterator AudioTrackEnd() const { return OfType(ETrackType::Audio).end(); }
    TypeIterator SPUTrackBegin() const { return OfType(ETrackType::Subpicture).begin(); }
    TypeIterator SPUTrackEnd() const { return OfType(ETrackType::Subpicture).end(); }
    TypeIterator HLITrackBegin() const { return OfType(ETrackType::Highlight).begin(); }
    TypeIterator HLITrackEnd() const { return OfType(ETrackType::Highlight).end(); }

    std::uint32_t TrackCount(ETrackType type) const;
    std::uint32_t VideoTrackCount() const { return TrackCount(ETrackType::Video); }
    std::uint32_t AudioTrackCount() const { return TrackCount(ETrackType::Audio); }
    std::uint32_t SPUTrackCount() const { return TrackCount(ETrackType::Subpicture); }

    /// `n` counts the tracks of that type, from 0.
    TrackEditor GetTrack(ETrackType type, std::uint32_t n) const;
    TrackEditor GetFirstTrackOfType(ETrackType type) const { return GetTrack(type, 0); }
    TrackEditor GetLastTrackOfType(ETrackType type) const;

    TrackEditor InsertByType(std::uint32_t index, ETrackType type, bool resequence) const;
    /// The new track goes last among those of its type.
    TrackEditor AddByType(ETrackType type, bool resequence) const;
    /// Numbers the tracks of each type from 1. Adjacent subpicture tracks that shared a number still do: they
    /// are one stream, made for different displays.
    void Resequence() const;

    SelectedIterator SelectedBegin() const { return {*this, 0}; }
    SelectedIterator SelectedEnd() const { return {*this, Size()}; }
    TrackEditor GetFirstSelectedTrack() const;
    std::uint32_t GetSelectedCount() const;
    void DeleteSelected() const;

    SPUDecodeTypes GetSPUDecodeTypes(std::uint32_t logical_sequence) const;
    /// How many different decoding types the subpicture tracks have among them.
    std::uint32_t CountSPUDecodeTypes() const;

    // The latest end of a segment, in seconds; 0 without any.
    double GetEndOfPresentation() const;
    double GetEndOfVideoPresentation() const;
    double GetEndOfAudioPresentation() const;
    double GetEndOfSPUPresentation() const;

    /// The first segment, from `from` on, that plays the stream.
    std::optional<SegmentPosition> FindNextSegmentUsage(const std::string& session, std::uint32_t stream_id,
                                                        SegmentPosition from = {}) const;
    bool IsSessionFileUsed(const std::string& name) const;
    SessionNames GetReferencedSessions() const;
    void MapReferencedSessions(const SessionNameMap& names) const;
};
