/*
 * Gathers the names of all session-file entries in use in one pass over the program chains, and
 * deletes the entries that are not among them. Segments of every track count, and slideshows add
 * the streams behind their slides and transitions. Deletion relies on this set alone, so a new
 * kind of reference has to be gathered here too, or its entry is lost.
 */
#include "macros/project/referenced_sessions.h"

#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/project/tracks/slide_editor.h"
#include "model/project/tracks/transition_editor.h"

namespace {

// A reference that is not set has an empty name and adds nothing.
void Add(const StreamRefEditor& stream, SessionNames& names) {
    if (std::string name = stream.GetSFRef(); !name.empty()) names.insert(std::move(name));
}

void AddPlayedEntry(const ZREditor& project, const SegmentEditor& segment, SessionNames& names) {
    const std::string name = segment.GetSegmentStreamRef().GetSFRef();
    // The entry is needed for the sessions it refers to in turn, so a name without one is dropped
    // here.
    if (name.empty() || !project.HasSF(name)) return;
    names.insert(name);
    names.merge(project.GetSF(name).GetReferencedSessions());  // The artwork of a menu.
}

void AddSlides(const TrackEditor& video, SessionNames& names) {
    if (!video.IsValid()) return;
    for (const SegmentEditor& segment : video.GetSegmentArray()) {
        Add(segment.GetSlide().GetTranscodedStream(), names);
        Add(segment.GetSlide().GetOriginalStream(), names);
        Add(segment.GetTransition().GetTransitionStream(), names);
    }
}

}  // namespace

SessionNames CollectReferencedSFNames(const ZREditor& project) {
    SessionNames names;
    for (const PGCEditor& pgc : project.GetPGCArray()) {
        for (const TrackEditor& track : pgc.GetTrackArray()) {
            for (const SegmentEditor& segment : track.GetSegmentArray())
                AddPlayedEntry(project, segment, names);
        }
        if (pgc.IsSlideshowPGC()) AddSlides(pgc.GetFirstVideoTrack(), names);
    }
    if (project.GetProjectType() == eProjectType::DVD) Add(project.GetJacketPicture(), names);
    return names;
}

void RemoveUnreferencedSFs(const ZREditor& project) {
    const SessionNames referenced = CollectReferencedSFNames(project);
    const SFSet entries = project.GetSFSet();
    // Backwards, because a deletion moves the later entries down.
    for (std::uint32_t index = entries.Size(); index-- > 0;) {
        if (!referenced.contains(entries.ChildName(index))) entries.Delete(index);
    }
}
