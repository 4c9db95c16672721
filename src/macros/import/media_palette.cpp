/*
 * Keeps the palette tree in step with the streams of the project's session-file entries. A palette
 * item that is not a group refers to its stream by the entry's name and the stream's ID, and this
 * pair serves to list, select, open and prune it. Groups hold further items, so collecting,
 * finding and pruning go through all depths, while selecting looks at the top level alone.
 */
#include "macros/import/media_palette.h"

#include "core/editors/editor_algorithms.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/dvd_session.h"

namespace {

template <class Predicate>
auto EntriesBelow(const PaletteEntryEditor& group) {
    return PaletteEntryArray::PredicateTreeIterator<Predicate>(group.FindPaletteEntryArray());
}

std::uint32_t StreamIDOf(const PaletteEntryEditor& entry) {
    return static_cast<std::uint32_t>(entry.GetStreamID());
}

// The signed form in which IDs go into the palette. `StreamIDOf` turns them back to unsigned, so a
// stored -1 reads as 4294967295.
std::int32_t PaletteIDOf(const Stream::StreamFileEditor& stream) {
    return static_cast<std::int32_t>(stream.GetStreamInfo().GetUniqueID());
}

bool HasStream(const ZREditor& project, const PaletteEntryEditor& entry) {
    const std::string name = entry.GetRef();
    // The order matters: `GetSF` is reached only with a name that the project has.
    return !name.empty() && project.HasSF(name) && project.GetSF(name).HasStreamID(StreamIDOf(entry));
}

}  // namespace

void AddStreamsToPalette(const SFEditor& entry, std::uint32_t first_index, const PaletteEntryEditor& parent) {
    const BasicSessionFileMgr media(entry, 0);
    const Stream::SessionFileEditor session = media.GetSession().GetSessionFile();
    // Without a reference the streams lie in the project's own tree, where the entry can be
    // reached from the stream. Otherwise its name has to come from `entry`.
    const bool in_project = !entry.GetSessionFile().HasSessionFileRef();

    for (std::uint32_t index = first_index; index < session.GetStreamFileCount(); ++index) {
        const Stream::StreamFileEditor stream = session.GetStreamFile(index);
        if (in_project) {
            AddStreamFileToPalette(parent, stream);
        } else if (!parent.HasEntry(entry.Name(), PaletteIDOf(stream))) {
            parent.Add(entry.Name(), PaletteIDOf(stream));
        }
    }
}

// The stream's session file must have an `SFEditor` as its parent, since the name is taken from
// there.
void AddStreamFileToPalette(const PaletteEntryEditor& parent, const Stream::StreamFileEditor& stream) {
    parent.Add(stream.GetSessionFile().ParentAs<SFEditor>().Name(), PaletteIDOf(stream));
}

void SelectPaletteEntry(const ZREditor& project, const std::string& sf_name, std::uint32_t stream_id) {
    const PaletteEditor palette = project.GetPalette();
    palette.SetAllEntriesSelected(false);

    const PaletteEntryEditor found =
        FirstIf(palette.CreateEntry().FindPaletteEntryArray(), [&](const PaletteEntryEditor& entry) {
            return entry.GetRef() == sf_name && StreamIDOf(entry) == stream_id;
        });
    // Without a match the palette stays with nothing selected, as the old selection is already
    // cleared.
    if (found.IsValid()) found.SetIsSelected(true);
}

PaletteSelection CollectPaletteEntries(const ZREditor& project) {
    PaletteSelection selection;
    for (const auto& entry :
         EntriesBelow<PaletteEntryEditor::IsSelected>(project.GetPalette().CreateEntry())) {
        selection.selected.push_back(entry);
        if (!entry.GetIsGroup()) {
            selection.streams.push_back(entry);
            continue;
        }
        // A selected group with streams A and B, of which A is selected too, gives A and B here,
        // and A once more from its own turn in the outer loop.
        for (const auto& stream : EntriesBelow<PaletteEntryEditor::IsNotGroup>(entry)) {
            selection.streams.push_back(stream);
        }
    }
    return selection;
}

std::vector<PaletteEntryEditor> FindPaletteEntries(const ZREditor& project, const std::string& sf_name) {
    std::vector<PaletteEntryEditor> found;
    for (const auto& entry :
         EntriesBelow<PaletteEntryEditor::IsNotGroup>(project.GetPalette().CreateEntry())) {
        if (entry.GetRef() == sf_name) found.push_back(entry);
    }
    return found;
}

SFEditor GetSFForPaletteEntry(const PaletteEntryEditor& entry) {
    return entry.RootAs<ZREditor>().GetSF(entry.GetRef());
}

BasicSessionFileMgr OpenPaletteEntryStream(const PaletteEntryEditor& entry) {
    return {GetSFForPaletteEntry(entry), StreamIDOf(entry)};
}

void PruneMediaPalette(const ZREditor& project) {
    PrunePaletteEntry(project.GetPalette().CreateEntry(), project);
}

// Deletes from the inside out: a group whose only stream is gone is emptied by the recursive call,
// then found empty and deleted in the same pass. `group` itself stays, even when empty.
void PrunePaletteEntry(const PaletteEntryEditor& group, const ZREditor& project) {
    const PaletteEntryArray entries = group.FindPaletteEntryArray();
    // Runs backwards, so that a deletion shifts only items already visited: of three, 2, 1, 0. An
    // empty array ends at once, before the unsigned index is used.
    for (std::uint32_t index = entries.Size(); index-- > 0;) {
        const PaletteEntryEditor entry = entries[index];
        if (entry.GetIsGroup()) PrunePaletteEntry(entry, project);
        const bool keep =
            entry.GetIsGroup() ? !entry.FindPaletteEntryArray().Empty() : HasStream(project, entry);
        if (!keep) entries.Delete(index);
    }
}
