#pragma once

#include <string>
#include <vector>

#include "model/project/assets/palette_editor.h"

class BasicSessionFileMgr;
class SFEditor;
class ZREditor;

namespace Stream {
class StreamFileEditor;
}

// The media palette: the tree of imported streams that the host shows.

/// Lists the streams of a session-file entry, from `first_index` on, in the group `parent`. Those of a
/// session file are not listed there twice.
void AddStreamsToPalette(const SFEditor& entry, std::uint32_t first_index, const PaletteEntryEditor& parent);
/// For a stream file of the project's own tree.
void AddStreamFileToPalette(const PaletteEntryEditor& parent, const Stream::StreamFileEditor& stream);

/// Makes the stream's entry the only selected one. If that lies inside a group, none is selected.
void SelectPaletteEntry(const ZREditor& project, const std::string& sf_name, std::uint32_t stream_id);

struct PaletteSelection {
    std::vector<PaletteEntryEditor> selected;
    /// The selected streams and those in selected groups; one that is both appears twice.
    std::vector<PaletteEntryEditor> streams;
};

PaletteSelection CollectPaletteEntries(const ZREditor& project);

/// The entries, at any depth, that list streams of the session-file entry, in the palette's order.
std::vector<PaletteEntryEditor> FindPaletteEntries(const ZREditor& project, const std::string& sf_name);

SFEditor GetSFForPaletteEntry(const PaletteEntryEditor& entry);
/// A manager whose current stream is the entry's.
BasicSessionFileMgr OpenPaletteEntryStream(const PaletteEntryEditor& entry);

// These delete the entries of streams that have left the project, and the groups that are then empty.
void PruneMediaPalette(const ZREditor& project);
void PrunePaletteEntry(const PaletteEntryEditor& group, const ZREditor& project);
