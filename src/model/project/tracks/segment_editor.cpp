#include "model/project/tracks/segment_editor.h"

#include <vector>

#include "core/editors/editor_prototype.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/tracks/slide_editor.h"
#include "model/project/tracks/stream_refs.h"
#include "model/project/tracks/transition_editor.h"

namespace {

const EditorPrototypes<SegmentEditor> kPrototypes;

/// The segment's own reference, then those of its slide and transition that are set. A segment that plays
/// nothing yet may have no reference, and few have a slide or a transition: asking must not give them one.
std::vector<StreamRefEditor> StreamRefsOf(const SegmentEditor& segment) {
    std::vector<StreamRefEditor> refs;
    if (const StreamRefEditor played = segment.FindSegmentStreamRef(); played.IsValid())
        refs.push_back(played);
    const auto add_if_set = [&](const StreamRefEditor& ref) {
        if (ref.IsValid() && !ref.GetSFRef().empty()) refs.push_back(ref);
    };
    if (const SlideEditor slide = segment.FindSlide(); slide.IsValid()) {
        add_if_set(slide.FindOriginalStream());
        add_if_set(slide.FindTranscodedStream());
    }
    if (const TransitionEditor transition = segment.FindTransition(); transition.IsValid()) {
        add_if_set(transition.FindTransitionStream());
    }
    return refs;
}

bool PlaysMenuThatUses(const SegmentEditor& segment, const std::string& name) {
    const StreamRefEditor played = segment.FindSegmentStreamRef();
    if (!played.IsValid() || played.GetSFRef().empty()) return false;
    const ZREditor root = segment.GetTrackEditor().GetPGC().GetZREditor();
    return root.HasSF(played.GetSFRef()) && root.GetSF(played.GetSFRef()).RefersToSession(name);
}

}  // namespace

SegmentArray SegmentEditor::GetParent() const { return ParentAs<SegmentArray>(); }

TrackEditor SegmentEditor::GetTrackEditor() const { return GetParent().GetTrackEditor(); }

FileRef SegmentEditor::GetLine21File(Line21Field field) const {
    return field == Line21Field::First ? GetLine21Field1() : GetLine21Field2();
}

double SegmentEditor::GetLine21Offset(Line21Field field) const {
    return field == Line21Field::First ? GetLine21OffsetField1() : GetLine21OffsetField2();
}

bool SegmentEditor::HasLine21Data(Line21Field field) const {
    const Stream::eStreamClassType family = Stream::StreamFamily(GetStreamClassType());
    const bool is_picture = family == Stream::eStreamClassVideo || family == Stream::eStreamClassStill;
    if (!is_picture) return false;
    // Asking must not give a segment the reference that it lacks.
    const FileRef file = field == Line21Field::First ? FindLine21Field1() : FindLine21Field2();
    return file.IsValid() && !file.Empty();
}

bool SegmentEditor::UsesSessionFile(const std::string& name) const {
    return GetReferencedSessions().contains(name) || PlaysMenuThatUses(*this, name);
}

bool SegmentEditor::Plays(const std::string& session, std::uint32_t stream_id) const {
    const StreamRefEditor played = FindSegmentStreamRef();
    if (!played.IsValid()) return session.empty() && stream_id == 0;
    return played.GetSFRef() == session && played.GetStreamID() == stream_id;
}

SessionNames SegmentEditor::GetReferencedSessions() const {
    SessionNames names = SessionNamesOf(StreamRefsOf(*this));
    if (!FindSegmentStreamRef().IsValid()) names.insert(std::string());
    return names;
}

void SegmentEditor::MapReferencedSessions(const SessionNameMap& names) const {
    // A missing reference reads as the empty name, so it is renamed with the empty ones.
    if (names.contains(std::string())) GetSegmentStreamRef();
    MapSessionNames(StreamRefsOf(*this), names);
}
