/*
 * Keeps the selection as flags on the program chains and tracks themselves, with a separate focus
 * on the project. Since several chains can be selected at once, a search answers the first match.
 * Selecting a track first selects its program chain and then moves the focus on to the tracks.
 * Clearing tracks starts from the selected movie, runs inside one undo action and brings the
 * declared stream counts up to date.
 */
#include "macros/pgc/selection.h"

#include "core/editors/editor_algorithms.h"
#include "core/errors/authoring_messages.h"
#include "core/errors/qk_x.h"
#include "core/undo/action.h"
#include "macros/navigation/chapter_points.h"
#include "model/project/dvdstructures/stream_attributes.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/action_types.h"
#include "model/project/root/zr_editor.h"

namespace {

// `Kind` is a filter type. Program chains of other kinds keep their selection, and the focus does
// not move.
template <class Kind>
void SelectAll(const ZREditor& project, bool select) {
    for (const PGCEditor& pgc : project.GetPGCArray().Where(Kind())) pgc.SetSelected(select);
}

void DeclareTracksAsStreams(const PGCEditor& movie) {
    const StreamAttributesEditor streams = movie.GetStreamAttributes();
    // Each audio track is a stream of its own, whereas a wide and a letterbox subpicture track of
    // one logical sequence count as one stream.
    streams.GetAudio().SetStreamCount(movie.GetTrackCount(ETrackType::Audio));
    // A subpicture stream has a track for each display that it is made for.
    streams.GetSubpicture().SetStreamCount(movie.GetLogicalTrackCount(ETrackType::Subpicture));
}

}  // namespace

void Deduva::SelectPGC(const PGCEditor& pgc) {
    // Whatever is not a menu, first play included, turns the focus to the movies.
    pgc.GetZREditor().SetSelectionFocus(pgc.IsMenuPGC() ? eSelectionFocus::Menus : eSelectionFocus::Movies);
    for (const PGCEditor& other : pgc.GetParent()) other.SetSelected(other == pgc);
}

void SelectAllMoviePGCs(const ZREditor& project, bool select) {
    SelectAll<PGCEditor::IsMovie>(project, select);
}

void SelectAllMenuPGCs(const ZREditor& project, bool select) {
    SelectAll<PGCEditor::IsMenu>(project, select);
}

PGCEditor FindSelectedMoviePGC(const PGCArray& pgcs) {
    // A selected menu is passed over. With several selected movies, the first in the array wins.
    return FirstIf(pgcs, [](const PGCEditor& pgc) { return pgc.GetSelected() && pgc.IsMoviePGC(); });
}

PGCEditor GetSelectedMoviePGC(const ZREditor& project) { return FindSelectedMoviePGC(project.GetPGCArray()); }

TrackEditor GetSelectedTrack(const PGCEditor& pgc) { return pgc.GetTrackArray().GetFirstSelectedTrack(); }

void SelectTrack(const ZREditor& project, const PGCEditor& pgc, const TrackEditor& track, bool select,
                 bool add_to_selection) {
    // Finding the name is not enough, since another program chain may have a track of the same
    // name; the track itself is compared. The throw comes before the selection is touched.
    if (pgc.GetTrack(track.Name()) != track)
        QK_X::Throw(msg::kPGCTrackMismatch, "PGC must own track being selected");

    Deduva::SelectPGC(pgc);
    // Must follow `SelectPGC`, which sets the focus to menus or movies.
    project.SetSelectionFocus(Deduva::eSelectionFocus::Tracks);
    // In a movie, the other tracks are deselected unless the caller adds to the selection. In
    // other program chains they keep their flags.
    if (!add_to_selection && pgc.IsMoviePGC()) pgc.SelectAllTracks(false);
    track.GetOverview().SetSelected(select);
}

void ClearSelectedTracks(const ZREditor& project, bool delete_tracks) {
    const PGCEditor movie = GetSelectedMoviePGC(project);
    // Leaves before the undo action is opened, so a call without a selected movie records nothing.
    if (!movie.IsValid()) return;

    AVUndo::Action action(project, ActionType::kClearSelectedTracks);
    const TrackArray tracks = movie.GetTrackArray();
    bool affects_streams = false;
    for (const TrackEditor& track : tracks.Where(TrackEditor::IsSelected())) {
        const ETrackType type = track.GetType();
        if (type == ETrackType::Video) ZevavMacroUtils::RemoveAllChapterPoints(movie);
        // The types are noted while the tracks still exist, because a deletion below takes them
        // away.
        affects_streams |= type == ETrackType::Audio || type == ETrackType::Subpicture;
        track.RemoveAllSegments();
    }
    if (delete_tracks) movie.DeleteSelectedTracks();
    // Has to follow the deletion, so that the counts are those of the tracks that remain. Clearing
    // video alone skips it.
    if (affects_streams) DeclareTracksAsStreams(movie);
    tracks.Resequence();
    action.End();
}
