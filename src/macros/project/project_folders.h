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

// These create nothing.
FileSpec GetSourceDirectory(const FileSpec& folder);
FileSpec LookupSourceDirectory(const ZREditor& project);
FileSpec LookupCacheDirectory(const ZREditor& project);

}  // namespace ZREditorMacros
