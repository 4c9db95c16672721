#pragma once

class FileSpec;
class ZREditor;

// Checks on the files that the command reads. They are made before the work starts, since deep inside the
// engine a file that cannot be read looks like one of the wrong format.
namespace cli {

/// A `Failure` unless this is an ordinary file, with something in it, that the user may read.
void RequireReadable(const FileSpec& file);

/// A `Failure` for the first media or session file of the disc that is not there as it was added.
void RequireSources(const ZREditor& project);

/// Whether `file` is, or holds, the project's file or one of its media or session files, under whatever name.
bool ProjectNeeds(const ZREditor& project, const FileSpec& file);

}  // namespace cli
