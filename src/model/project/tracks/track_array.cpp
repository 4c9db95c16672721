#include "model/project/tracks/track_array.h"

#include <set>

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

const EditorPrototypes<TrackArray> kPrototypes;

double LatestEnd(const auto& tracks) {
    std::optional<double> latest;
    for (const TrackEditor& track : tracks) {
        const double end = track.GetEndOfPresentation();
        if (!latest || end > *latest) latest = end;
    }
    return latest.value_or(0);
}

void NumberAllOfType(const TrackArray& tracks, ETrackType type) {
    std::uint32_t number = 0;
    for (const TrackEditor& track : tracks.OfType(type)) track.SetLogicalSequence(++number);
}

/// Numbers the tracks that are neither video nor audio, starting afresh wherever the type changes.
void NumberOtherRuns(const TrackArray& tracks) {
    struct Run {
        ETrackType type = ETrackType::None;
        std::uint32_t number = 0;
        std::uint32_t previous_old_number = 0;
    } run;

    for (const TrackEditor& track : tracks) {
        const ETrackType type = track.GetType();
        if (type == ETrackType::Video || type == ETrackType::Audio) continue;
        if (type != run.type) run = {.type = type};

        const std::uint32_t old_number = track.GetLogicalSequence();
        const bool is_variant =
            type == ETrackType::Subpicture && old_number != 0 && old_number == run.previous_old_number;
        if (!is_variant) ++run.number;
        run.previous_old_number = old_number;
        track.SetLogicalSequence(run.number);
    }
}

}  // namespace

PGCEditor TrackArray::GetPGC() const { return ParentAs<PGCEditor>(); }

std::uint32_t TrackArray::TrackCount(ETrackType type) const {
    return CountIf(*this, TrackEditor::TypeIs{type});
}

TrackEditor TrackArray::GetTrack(ETrackType type, std::uint32_t n) const {
    return NthIf(*this, TrackEditor::TypeIs{type}, n);
}

TrackEditor TrackArray::GetLastTrackOfType(ETrackType type) const {
    TrackEditor last;
    for (const TrackEditor& track : OfType(type)) last = track;
    return last;
}

TrackEditor TrackArray::InsertByType(std::uint32_t index, ETrackType type, bool resequence) const {
    const TrackEditor track = Insert(index);
    track.SetType(type);
    if (resequence) Resequence();
    return track;
}

TrackEditor TrackArray::AddByType(ETrackType type, bool resequence) const {
    const auto is_of_later_type = [&](const TrackEditor& track) { return track.GetType() > type; };
    return InsertByType(FirstIndexIf(*this, is_of_later_type), type, resequence);
}

void TrackArray::Resequence() const {
    NumberAllOfType(*this, ETrackType::Video);
    NumberAllOfType(*this, ETrackType::Audio);
    NumberOtherRuns(*this);
}

TrackEditor TrackArray::GetFirstSelectedTrack() const { return FirstIf(*this, TrackEditor::IsSelected()); }

std::uint32_t TrackArray::GetSelectedCount() const { return CountIf(*this, TrackEditor::IsSelected()); }

void TrackArray::DeleteSelected() const {
    for (std::uint32_t index = Size(); index-- > 0;) {
        if (Get(index).GetOverview().GetSelected()) Delete(index);
    }
}

TrackArray::SPUDecodeTypes TrackArray::GetSPUDecodeTypes(std::uint32_t logical_sequence) const {
    SPUDecodeTypes types;
    for (const TrackEditor& track : OfType(ETrackType::Subpicture)) {
        if (track.GetLogicalSequence() != logical_sequence) continue;
        switch (track.GetDecodingStreamType()) {
            case EDecodeStreamType::Wide: types.wide = true; break;
            case EDecodeStreamType::Letterbox: types.letterbox = true; break;
            default: types.other = true;
        }
    }
    return types;
}

std::uint32_t TrackArray::CountSPUDecodeTypes() const {
    std::set<EDecodeStreamType> types;
    for (const TrackEditor& track : OfType(ETrackType::Subpicture))
        types.insert(track.GetDecodingStreamType());
    return static_cast<std::uint32_t>(types.size());
}

double TrackArray::GetEndOfPresentation() const { return LatestEnd(*this); }
double TrackArray::GetEndOfVideoPresentation() const { return LatestEnd(OfType(ETrackType::Video)); }
double TrackArray::GetEndOfAudioPresentation() const { return LatestEnd(OfType(ETrackType::Audio)); }
double TrackArray::GetEndOfSPUPresentation() const { return LatestEnd(OfType(ETrackType::Subpicture)); }

std::optional<TrackArray::SegmentPosition> TrackArray::FindNextSegmentUsage(const std::string& session,
                                                                            std::uint32_t stream_id,
                                                                            SegmentPosition from) const {
    for (; from.track < Size(); from = {from.track + 1, 0}) {
        if (const auto segment = Get(from.track).FindNextSegmentUsage(session, stream_id, from.segment)) {
            return SegmentPosition{from.track, *segment};
        }
    }
    return std::nullopt;
}

bool TrackArray::IsSessionFileUsed(const std::string& name) const {
    return AnyOf(*this, [&](const TrackEditor& track) { return track.IsSessionFileUsed(name); });
}

SessionNames TrackArray::GetReferencedSessions() const {
    SessionNames names;
    for (const TrackEditor& track : *this) names.merge(track.GetSegmentArray().GetReferencedSessions());
    return names;
}

void TrackArray::MapReferencedSessions(const SessionNameMap& names) const {
    for (const TrackEditor& track : *this) track.GetSegmentArray().MapReferencedSessions(names);
}
