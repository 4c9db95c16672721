#pragma once

#include "storage/files/file_spec.h"

class ZREditor;

// The folders in which a project keeps its own files, by role. Each is created when it is asked for, unless
// noted.
namespace ZREditorMacros {

FileSpec GetWorkingDirectory(const ZREditor& project);
FileSpec GetCacheDirectory(const ZREditor& project);
FileSpec GetSourceDirectory(const ZREditor& project);
FileSpec GetMenusDirectory(const ZREditor& project);
FileSpec GetVideoDirectory(const ZREditor& project);
FileSpec GetJacketPictureDirectory(const ZREditor& project);

FileSpec GetTempDirectory(const ZREditor& project);
FileSpec GetTranscodesDirectory(const ZREditor& project);
FileSpec GetTempBuildsDirectory(const ZREditor& project);

/// Holds the working folders of write-locked projects, and is the user's alone. It lies in `folder` if that
/// exists, and otherwise in the system's temporary folder.
FileSpec GetTempCopyBaseDirectory(const FileSpec& folder);

/// While it lives, `GetMenusDirectory` of `project` answers `folder`, where its menus are then compiled.
class MenusDirectoryOverride {
public:
    MenusDirectoryOverride(const ZREditor& project, const FileSpec& folder);
    MenusDirectoryOverride(const MenusDirectoryOverride&) = delete;
    MenusDirectoryOverride& operator=(const MenusDirectoryOverride&) = delete;
    ~MenusDirectoryOverride();

    const void* Project() const { return project_; }
    const FileSpec& Folder() const { return folder_; }
    const MenusDirectoryOverride* Outer() const { return outer_; }

private:
    const void* project_;
    FileSpec folder_;
    const MenusDirectoryOverride* outer_;
};

// These create nothing.
FileSpec GetSourceDirectory(const FileSpec& folder);
FileSpec LookupSourceDirectory(const ZREditor& project);
FileSpec LookupCacheDirectory(const ZREditor& project);
FileSpec LookupMenusDirectory(const ZREditor& project);

}  // namespace ZREditorMacros
