#pragma once

#include "model/project/filerefs/file_ref.h"

/// The outcome of a search. The file is not valid when nothing was found.
struct FoundFile {
    FileSpec file;
    bool elsewhere = false;  ///< It is not where the reference's path leads.
};

/// Looks for the file of a reference, changing nothing. The first of these that exists is taken:
///
/// - the path from the base, or a tail of it ("a/b/c", "b/c", "c") in the base folder;
/// - the full path;
/// - the target of the alias;
/// - a tail of the path in a folder above the base;
/// - a tail of the path beside or above a file that the user has located since the library was loaded;
/// - what the user locates now, through `chooser` or, if that is null, a dialog of the engine's own.
///
/// An absolute path on a drive that is not there goes straight to the user.
FoundFile FindReferencedFile(const FileRef& reference, FileRef::Options options, FileChooser* chooser);
