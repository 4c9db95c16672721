#include "model/project/tracks/track_editor.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"
#include "core/util/enum_text.h"
#include "model/project/pgc/pgc_editor.h"

namespace {

const EditorPrototypes<TrackEditor> kPrototypes;

constexpr EnumText<ETrackType> kTypeTexts[] = {
    {ETrackType::Video, "VIDEO"},
    {ETrackType::Audio, "AUDIO"},
    {ETrackType::Subpicture, "SUBPICTURE"},
    {ETrackType::Highlight, "HILITE"},
    {ETrackType::BitRate, "BITRATE"},
    {ETrackType::TimelineVideo, "TIMELINEVIDEO"},
    {ETrackType::TimelineAudio, "TIMELINEAUDIO"},
    {ETrackType::None, "NONE"},
};

constexpr EnumText<EDecodeStreamType> kDecodeTypeTexts[] = {
    {EDecodeStreamType::Wide, "WIDE"},
    {EDecodeStreamType::PanScan, "PANSCAN"},
    {EDecodeStreamType::Letterbox, "LETTERBOX"},
    {EDecodeStreamType::None, "NONE"},
};

}  // namespace

bool TrackEditor::IsTypeText(std::string_view text) { return IsEnumText(kTypeTexts, text); }

PGCEditor TrackEditor::GetPGC() const { return ParentAs<TrackArray>().GetPGC(); }

ETrackType TrackEditor::TypeOfText(std::string_view text) {
    return TextToEnum(kTypeTexts, text, ETrackType::None);
}

ETrackType TrackEditor::GetType() const { return TypeOfText(GetTrackType()); }

void TrackEditor::SetType(ETrackType type) const { SetTrackType(EnumToText(kTypeTexts, type)); }

EDecodeStreamType TrackEditor::GetDecodingStreamType() const {
    return TextToEnum(kDecodeTypeTexts, GetDecodeType(), EDecodeStreamType::Unrecognized);
}

void TrackEditor::SetDecodingStreamType(EDecodeStreamType type) const {
    SetDecodeType(EnumToText(kDecodeTypeTexts, type));
}

SegmentEditor TrackEditor::InsertSegment(double start) const {
    const auto follows = [&](const SegmentEditor& other) { return other.GetPGCRelativeStartTime() >= start; };
    const SegmentEditor segment = InsertSegmentAt(FirstIndexIf(GetSegmentArray(), follows));
    segment.SetPGCRelativeStartTime(start);
    return segment;
}

SegmentEditor TrackEditor::InsertSegment(const std::string& session, std::uint32_t stream_id,
                                         const std::string& stream_name,
                                         Stream::eStreamClassType stream_class, double start,
                                         double play_time) const {
    const SegmentEditor segment = InsertSegment(start);
    const StreamRefEditor played = segment.GetSegmentStreamRef();
    played.SetSFRef(session);
    played.SetStreamID(stream_id);
    segment.SetStreamName(stream_name);
    segment.SetStreamClassType(stream_class);
    segment.SetPGCRelativePlayTime(play_time);
    return segment;
}

void TrackEditor::RemoveAllSegments() const { GetSegmentArray().Clear(); }

void TrackEditor::SelectAllSegments(bool selected) const {
    for (const SegmentEditor& segment : GetSegmentArray()) segment.GetOverview().SetSelected(selected);
}

bool TrackEditor::HasLine21Data(Line21Field field) const {
    return AnyOf(GetSegmentArray(),
                 [&](const SegmentEditor& segment) { return segment.HasLine21Data(field); });
}
