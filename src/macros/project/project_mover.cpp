/*
 * Plans, copies and re-points, with one map of old to new full paths tying the steps together.
 * Walking a folder tree fills the map, copying works through its entries, and `DoIt` looks up each
 * reference that the project walk hands to it. A file that is not in the map keeps its place. The
 * map belongs to the caller and must outlive the mover.
 */
#include "macros/project/project_mover.h"

#include <vector>

#include "core/errors/file_error.h"
#include "feedback/dided_status.h"
#include "model/project/filerefs/file_ref.h"
#include "storage/files/file_utilities.h"
#include "storage/files/folder_trail.h"

namespace ZREditorMacros {

void ZRMover::AddToMap(const std::set<std::string>& paths, const FileSpec& from, const FileSpec& to) {
    MapTree(paths, from, to, to, nullptr);
}

void ZRMover::MapTree(const std::set<std::string>& paths, const FileSpec& from, const FileSpec& to,
                      const FileSpec& destination_root, const FolderTrail* above) {
    if (from.IsFile()) {
        // A file that is not asked for is left out, and a later mapping of the same file replaces
        // the earlier one.
        if (paths.contains(from.FullPath())) map_[from.FullPath()] = to.FullPath();
        return;
    }
    // A link back up the tree, or a destination inside it, would never let the walk end.
    if (above && (above->Passes(from) || from.IsSameFileAs(destination_root))) return;

    if (!to.Exists()) to.CreateDirectory();
    // Lives on the stack and points to the caller's trail, so it holds only during the recursion.
    const FolderTrail trail{from, above};
    for (const FileSpec& child : from.GetChildren()) {
        MapTree(paths, child, to.Lookup(child.LeafName()), destination_root, &trail);
    }
}

bool ZRMover::NeedsCopying(const FileSpec& source, const FileSpec& destination) const {
    // Dates are whole seconds, which two different files can easily share.
    const bool up_to_date = destination.Exists() && destination.ModifiedDate() == source.ModifiedDate() &&
                            destination.FileSize() == source.FileSize();
    return !up_to_date && (CopyAlways() || !SameRootPath(destination, source));
}

void ZRMover::CopyFiles(DidedStatus* status) const {
    std::vector<std::pair<FileSpec, FileSpec>> copies;
    std::int64_t total = 0;
    // Everything to copy is gathered first, so that the total is known before the first copy. Of
    // files of 3, 4 and 5 MB with the second up to date, the total is 8 MB.
    for (const auto& [from, to] : map_) {
        const FileSpec source(from);
        const FileSpec destination(to);
        if (!NeedsCopying(source, destination)) continue;
        copies.emplace_back(source, destination);
        total += source.FileSize();
    }

    if (status && total > 0) status->SetTotalSize(total);
    for (const auto& [source, destination] : copies) FileUtilities::CopyFile(source, destination, status);
}

FileSpec ZRMover::NewPlaceOf(const FileSpec& file) const {
    const auto found = map_.find(file.FullPath());
    return found != map_.end() ? FileSpec(found->second) : file;
}

FileSpec ZRMover::DoIt(const FileRef& reference, const FileSpec& base) {
    // Must come before the reference is re-pointed, because the file is still found at its old
    // place.
    FileSpec current = Find(reference, base);
    if (!current.Valid()) return {};

    FileSpec moved = NewPlaceOf(current);
    // The base may move as well, so a reference can need rewriting although its own file stays
    // where it is.
    const FileSpec new_base = NewPlaceOf(base);
    if (moved == current && new_base == base) return current;

    // `SetFile` alone would ignore a base that is not there yet.
    reference.SetBase(new_base);
    reference.SetFile(moved, new_base);
    if (!VerifyMoved()) return current;
    if (!moved.Exists()) FileError::ThrowFileError(StorageErr::kFileNotFound, moved);
    return moved;
}

}  // namespace ZREditorMacros
