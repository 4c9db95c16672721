#pragma once

#include "model/project/assets/editor_tree_iterator.h"
#include "schema/deduva/palette.h"
#include "schema/deduva/palette_entry.h"

/// One stream of an imported medium, or a group of further entries.
class PaletteEntryEditor : public Deduva::PaletteEntryEditorBase {
public:
    using PaletteEntryEditorBase::PaletteEntryEditorBase;

    struct IsSelected {
        bool operator()(const PaletteEntryEditor& entry) const { return entry.GetIsSelected(); }
    };
    struct IsNotGroup {
        bool operator()(const PaletteEntryEditor& entry) const { return !entry.GetIsGroup(); }
    };

    /// Looks at this entry's own children only.
    bool HasEntry(const std::string& ref, std::int32_t stream_id) const;

    PaletteEntryEditor Add(const std::string& ref, std::int32_t stream_id) const;
    PaletteEntryEditor AddGroup(const std::string& name) const;
};

/// The entries of a group. A range-based loop visits just these; `Begin` to `End` visits those below them
/// too.
class PaletteEntryArray : public EditorArray<PaletteEntryEditor> {
public:
    using TreeIterator = EditorTreeIterator<PaletteEntryArray>;
    template <class Predicate>
    using PredicateTreeIterator = FilteredTreeIterator<PaletteEntryArray, Predicate>;
    using EditorArray::EditorArray;

    static PaletteEntryArray ChildrenOf(const PaletteEntryEditor& entry);

    TreeIterator Begin() const;
    TreeIterator End() const;
};

/// The imported streams, as the host lists them.
class PaletteEditor : public Deduva::PaletteEditorBase {
public:
    using PaletteEditorBase::PaletteEditorBase;

    /// The root entry, which is made if there is none.
    PaletteEntryEditor CreateEntry() const { return GetPaletteEntry(); }

    /// At every depth below the root entry.
    void SetAllEntriesSelected(bool selected) const;
};
