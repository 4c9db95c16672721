/*
 * Finds a song's album through its array and chains new songs end to start.
 */
#include "song_editor.h"

#include "core/editors/editor_prototype.h"

namespace Sample {

const EditorPrototypes<SongEditor, SongArray> kPrototypes;

AlbumEditor SongEditor::GetAlbum() const { return ParentAs<SongArray>().ParentAs<AlbumEditor>(); }

SongEditor SongArray::AppendNext() const {
    // Read before Append(), after which Back() would be the new song.
    const double start = Empty() ? 0 : Back().GetEnd();
    const SongEditor song = Append();
    song.SetStart(start);
    return song;
}

}  // namespace Sample
