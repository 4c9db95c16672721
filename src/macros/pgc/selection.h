#pragma once

#include "model/project/pgc/pgc_editor.h"

// The program chains and the tracks that the user has selected. A search that finds nothing gives an invalid
// editor.

namespace Deduva {

/// Makes it the only selected program chain, and turns the selection focus to its kind.
void SelectPGC(const PGCEditor& pgc);

}  // namespace Deduva

void SelectAllMoviePGCs(const ZREditor& project, bool select);
void SelectAllMenuPGCs(const ZREditor& project, bool select);

PGCEditor FindSelectedMoviePGC(const PGCArray& pgcs);
PGCEditor GetSelectedMoviePGC(const ZREditor& project);
TrackEditor GetSelectedTrack(const PGCEditor& pgc);

/// Selects the program chain alone, turns the focus to its tracks, and selects or deselects one of them. The
/// track of another program chain throws `msg::kPGCTrackMismatch`.
void SelectTrack(const ZREditor& project, const PGCEditor& pgc, const TrackEditor& track, bool select,
                 bool add_to_selection);

/// Empties, or deletes, the selected tracks of the selected movie. Its chapter points go with its video.
void ClearSelectedTracks(const ZREditor& project, bool delete_tracks);
