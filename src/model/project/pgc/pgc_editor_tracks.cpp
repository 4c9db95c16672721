// The tracks of a program chain.

#include "core/editors/editor_algorithms.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

/// How many streams of each type DVD-Video allows in a domain.
struct TrackLimits {
    std::uint32_t video = 0;
    std::uint32_t audio = 0;
    std::uint32_t subpicture = 0;
    std::uint32_t highlight = 0;
};

constexpr TrackLimits kTitleLimits{.video = 9, .audio = 8, .subpicture = 32, .highlight = 1};
constexpr TrackLimits kMenuLimits{.video = 1, .audio = 1, .subpicture = 1, .highlight = 1};
// Differs from kMenuLimits only in the subpictures, where each display variant counts by itself.
constexpr TrackLimits kMenuVariantLimits{.video = 1, .audio = 1, .subpicture = 3, .highlight = 1};

TrackLimits LimitsOf(PlayerDomain domain, bool variants_as_one) {
    switch (domain) {
        // Every limit defaults to 0, so a first-play chain may hold no tracks.
        case PlayerDomain::FirstPlay: return {};
        case PlayerDomain::VideoManagerMenu:
        case PlayerDomain::TitleSetMenu:
        case PlayerDomain::AudioManagerMenu: return variants_as_one ? kMenuLimits : kMenuVariantLimits;
        // Takes in every domain not named above, so a chain whose domain is None gets the limits
        // of a title too.
        default: return kTitleLimits;
    }
}

bool IsMotionVideo(const SegmentEditor& segment) {
    // Compares the family of the stream type and not the type itself, so each type in the video
    // family counts.
    return Stream::StreamFamily(segment.GetStreamClassType()) == Stream::eStreamClassVideo;
}

// A missing track and an empty one both give an invalid editor, which lets HasAudio be a plain
// validity test.
SegmentEditor FirstSegmentOf(const TrackEditor& track) {
    return track.IsValid() && track.GetSegmentCount() > 0 ? track.GetSegment(0) : SegmentEditor();
}

}  // namespace

std::uint32_t PGCEditor::GetLogicalTrackCount(ETrackType type) const {
    std::uint32_t count = 0;
    std::uint32_t previous = 0;
    for (const TrackEditor& track : GetTrackArray().OfType(type)) {
        const std::uint32_t sequence = track.GetLogicalSequence();
        // Counts changes from one track of the type to the next, not distinct values: the
        // sequences 1, 1, 2, 1 give 3.
        if (sequence != previous) ++count;
        previous = sequence;
    }
    return count;
}

std::uint32_t PGCEditor::GetMaxLogicalTracks(ETrackType type, bool variants_as_one) const {
    const TrackLimits limits = LimitsOf(GetPlayerDomain(), variants_as_one);
    switch (type) {
        case ETrackType::Video: return limits.video;
        case ETrackType::Audio: return limits.audio;
        case ETrackType::Subpicture: return limits.subpicture;
        case ETrackType::Highlight: return limits.highlight;
        default: return 0;
    }
}

// Scans from the first track of the type up to the first of another type, so it relies on tracks
// of one type lying together. With one video track followed by two audio tracks, none of them
// active, video gives its only track and audio gives the second of its two.
TrackEditor PGCEditor::FindActiveTrack(ETrackType type) const {
    const TrackArray tracks = GetTrackArray();
    const TrackEditor first = tracks.GetFirstTrackOfType(type);
    if (!first.IsValid()) return {};

    for (std::uint32_t index = first.Index(); index < tracks.Size(); ++index) {
        const TrackEditor track = tracks.Get(index);
        if (track.GetType() != type) return first;
        if (track.GetActive()) return track;
    }
    // The scan met no other type, so the last track of the array is also the last of this type.
    return tracks.Back();
}

void PGCEditor::SelectAllTracks(bool selected) const {
    for (const TrackEditor& track : GetTrackArray()) track.GetOverview().SetSelected(selected);
}

SegmentEditor PGCEditor::GetFirstVideoSegment() const { return FirstSegmentOf(GetFirstVideoTrack()); }

SegmentEditor PGCEditor::GetFirstAudioSegment() const { return FirstSegmentOf(GetFirstAudioTrack()); }

bool PGCEditor::HasMotionVideo() const {
    const TrackEditor video = GetFirstVideoTrack();
    // One segment of motion video is enough, even among stills.
    return video.IsValid() && AnyOf(video.GetSegmentArray(), IsMotionVideo);
}

bool PGCEditor::HasLine21Data(Line21Field field) const {
    return AnyOf(GetTrackArray(), [&](const TrackEditor& track) {
        // Looks at every video track, not just the first, and the type test keeps other tracks
        // from being asked.
        return track.GetType() == ETrackType::Video && track.HasLine21Data(field);
    });
}
