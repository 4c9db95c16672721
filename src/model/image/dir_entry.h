#pragma once

#include <array>

#include "model/image/name_match.h"
#include "schema/image/dir_entry.h"
#include "schema/image/volume_params.h"

namespace Image {

/// A file or folder of the disc image before it is written: its names in each file system, where its data
/// come from and, once the image is laid out, its sectors.
///
/// A path in the image begins with the name of the root and has "/" between the names.
class DirEntry : public DirEntryEditorBase {
public:
    /// The basic and the extended information of the Macintosh Finder, 16 bytes each.
    using FinderRecord = std::array<std::uint8_t, 32>;

    using DirEntryEditorBase::DirEntryEditorBase;

    std::string GetFullPathNameA() const { return GetFullPathName(); }

    bool IsRoot() const;
    DirEntry GetRootEntry() const;
    // These two throw `std::bad_cast` for the root.
    DirEntryArray GetParent() const;
    DirEntry GetParentEntry() const;

    std::string GetPathName() const;
    /// `path` begins with a name for this entry, which is skipped. Throws `msg::kInvalidStreamFile`.
    DirEntry FindByPath(std::string_view path) const;

    // The first child of that name, or an invalid entry.
    DirEntry FindFile(std::string_view name, NameMatch match) const;
    DirEntry FindFile(std::u16string_view name) const;
    bool HasFile(std::string_view name, NameMatch match) const { return FindFile(name, match).IsValid(); }
    bool HasFile(std::u16string_view name) const { return FindFile(name).IsValid(); }

    /// Appends a copy of `entry`, with all that is below it.
    DirEntry AddDirEntry(const DirEntry& entry) const;

    /// The number of entries below a folder, at any depth. Those that are folders are added to `folders`.
    std::uint32_t CountEntries(std::uint32_t* folders = nullptr) const;
    /// Marks the budgets of this entry and of all above it as stale.
    void MarkForBitBudgetRecalc() const;

    /// What is not stored reads as zeros.
    FinderRecord GetFinderInfo() const;
    void SetFinderInfo(const FinderRecord& record) const;

    bool HasDataForkCachedLocation() const { return GetDataForkCachedLocation() != 0; }
    bool HasResourceForkCachedLocation() const { return GetResourceForkCachedLocation() != 0; }
    bool HasStreamFiles() const;
};

/// The children of a folder. A search answers the first match, or an invalid entry.
class DirEntryArray : public EditorArray<DirEntry> {
public:
    using EditorArray::EditorArray;

    DirEntry GetParent() const { return ParentAs<DirEntry>(); }

    // These two throw `std::runtime_error` when there is no such entry.
    DirEntry At(std::uint32_t index) const;
    DirEntry GetByName(std::string_view name) const;

    DirEntry Find(std::string_view name, NameMatch match) const;
    DirEntry FindUnicode(std::u16string_view name) const;
    /// By the path on the host.
    DirEntry FindByPathName(std::string_view path, NameMatch match) const;

    bool Contains(std::string_view name, NameMatch match) const { return Find(name, match).IsValid(); }
    bool ContainsPathName(std::string_view path, NameMatch match) const {
        return FindByPathName(path, match).IsValid();
    }
};

/// An entry whose changes are not recorded for undo, as in the tree that a build lays out.
class DirEntryInfo : public DirEntry {
public:
    DirEntryInfo() = default;
    /// `root` is the root of the tree that holds `node`. A null node gives an invalid entry.
    DirEntryInfo(AVTreeMultiNode* node, AVTreeMultiNode* root) : DirEntry(EditorEmbryo{node, root, {}}) {}
    explicit DirEntryInfo(AVTreeMultiNode* root) : DirEntryInfo(root, root) {}
    explicit DirEntryInfo(const DirEntry& entry) : DirEntryInfo(entry.Node(), entry.Root()) {}
};

}  // namespace Image
