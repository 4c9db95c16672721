#pragma once

#include <map>

#include "macros/project/project_walker.h"

class DidedStatus;
struct FolderTrail;

namespace ZREditorMacros {

/// Points a project at new places for its files, by a map from old full paths to new ones. Fill the map with
/// `AddToMap`, then call `CopyFiles` and `ProcessZR`. The files at the old places stay.
class ZRMover : public ZRMoverBase {
public:
    using PathMap = std::map<std::string, std::string>;

    explicit ZRMover(PathMap& map) : map_(map) {}

    /// Maps each of `paths` that is `from`, or lies below it, to the same place below `to`. All the folders
    /// below `from` are created there.
    void AddToMap(const std::set<std::string>& paths, const FileSpec& from, const FileSpec& to);

    const PathMap& Map() const { return map_; }

    /// Passes over a destination that has the date of its source. `status` may be null.
    void CopyFiles(DidedStatus* status) const;

    /// Without `VerifyMoved` it answers the old place, since nothing need be at the new one yet.
    FileSpec DoIt(const FileRef& reference, const FileSpec& base) override;

    /// Whether it is a `FileError` when a reference does not find its file at the new place.
    virtual bool VerifyMoved() const = 0;
    /// Whether a file is copied even if it only gets another name in its folder.
    virtual bool CopyAlways() const = 0;

private:
    void MapTree(const std::set<std::string>& paths, const FileSpec& from, const FileSpec& to,
                 const FileSpec& destination_root, const FolderTrail* above);
    bool NeedsCopying(const FileSpec& source, const FileSpec& destination) const;
    FileSpec NewPlaceOf(const FileSpec& file) const;

    PathMap& map_;
};

/// The mover for the editable copy of a project that goes onto its disc.
class ZREggMover : public ZRMover {
public:
    using ZRMover::ZRMover;

    bool UpdatesProject() const override { return true; }
    bool VerifyMoved() const override { return false; }
    bool CopyAlways() const override { return false; }
};

}  // namespace ZREditorMacros
