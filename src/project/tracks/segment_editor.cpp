#include "project/tracks/segment_editor.h"

#include <vector>

#include "core/editors/editor_prototype.h"
#include "project/filerefs/file_ref.h"
#include "project/pgc/pgc_editor.h"
#include "project/root/zr_editor.h"
#include "project/session_files/sf_editor.h"
#include "project/tracks/slide_editor.h"
#include "project/tracks/stream_refs.h"
#include "project/tracks/transition_editor.h"

namespace {

const EditorPrototypes<SegmentEditor> kPrototypes;

/// The segment's own reference, then those of its slide and transition that are set. Few segments have
/// either, and asking must not give them one.
std::vector<StreamRefEditor> StreamRefsOf(const SegmentEditor& segment) {
    std::vector<StreamRefEditor> refs{segment.GetSegmentStreamRef()};
    // Invalid and empty references are left out here, while the segment's own goes in unchecked,
    // so the list always has at least one element.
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
    const std::string played = segment.GetSegmentStreamRef().GetSFRef();
    if (played.empty()) return false;
    // Climbs from the segment through its track and program chain to the project, where the played
    // name is looked up. A name without an entry counts as no use.
    const SFEditor entry = segment.GetTrackEditor().GetPGC().GetZREditor().GetSF(played);
    return entry.IsValid() && entry.RefersToSession(name);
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
    // A segment of another family gives false even when a file is set for the field.
    const bool is_picture = family == Stream::eStreamClassVideo || family == Stream::eStreamClassStill;
    return is_picture && !GetLine21File(field).Empty();
}

bool SegmentEditor::UsesSessionFile(const std::string& name) const {
    // The direct references are tried first; the played entry is looked up only when they do not
    // hold the name.
    return GetReferencedSessions().contains(name) || PlaysMenuThatUses(*this, name);
}

SessionNames SegmentEditor::GetReferencedSessions() const { return SessionNamesOf(StreamRefsOf(*this)); }

void SegmentEditor::MapReferencedSessions(const SessionNameMap& names) const {
    MapSessionNames(StreamRefsOf(*this), names);
}
