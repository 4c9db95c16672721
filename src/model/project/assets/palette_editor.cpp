/*
 * Adds streams and groups to a tree of palette entries, and marks the whole tree as selected or
 * not. Each entry can hold further entries, which `ChildrenOf` hands to the tree walk.
 */
#include "model/project/assets/palette_editor.h"

#include "core/editors/editor_algorithms.h"
#include "core/editors/editor_prototype.h"

const EditorPrototypes<PaletteEntryEditor, PaletteEntryArray, PaletteEditor> kPrototypes;

bool PaletteEntryEditor::HasEntry(const std::string& ref, std::int32_t stream_id) const {
    return AnyOf(FindPaletteEntryArray(), [&](const PaletteEntryEditor& entry) {
        // Both must match: stream 1 of a medium does not count as its stream 2.
        return entry.GetRef() == ref && entry.GetStreamID() == stream_id;
    });
}

PaletteEntryEditor PaletteEntryEditor::Add(const std::string& ref, std::int32_t stream_id) const {
    const PaletteEntryEditor entry = GetPaletteEntryArray().Append();
    entry.SetRef(ref);
    entry.SetStreamID(stream_id);
    entry.SetIsGroup(false);
    return entry;
}

PaletteEntryEditor PaletteEntryEditor::AddGroup(const std::string& name) const {
    const PaletteEntryEditor group = GetPaletteEntryArray().Append();
    // A group keeps its name in the field that holds a stream's reference, and gets no stream id.
    group.SetRef(name);
    group.SetIsGroup(true);
    return group;
}

PaletteEntryArray PaletteEntryArray::ChildrenOf(const PaletteEntryEditor& entry) {
    return entry.FindPaletteEntryArray();
}

PaletteEntryArray::TreeIterator PaletteEntryArray::Begin() const { return {*this, 0}; }
// A finished walk has climbed back to the top array and stands one past its last entry, so with
// two top entries both have index 2.
PaletteEntryArray::TreeIterator PaletteEntryArray::End() const { return {*this, Size()}; }

void PaletteEditor::SetAllEntriesSelected(bool selected) const {
    // The walk starts at the root's children, so groups are marked along with streams, but the
    // root itself is not.
    for (auto entry = CreateEntry().GetPaletteEntryArray().Begin(); !entry.AtEnd(); ++entry) {
        (*entry).SetIsSelected(selected);
    }
}
