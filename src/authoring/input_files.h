#pragma once

#include <vector>

class FileSpec;
class PGCEditor;
class ZREditor;

// Checks on the files that the command reads. They are made before the work starts, since deep inside the
// engine a file that cannot be read looks like one of the wrong format.
namespace authoring {

/// A `Failure` unless this is an ordinary file, with something in it, that the user may read.
void RequireReadable(const FileSpec& file);

/// Whether the still pictures of the menus are required too, or are left to be made again from the menus,
/// as a build makes them.
enum class MenuMedia { Remade, Required };

/// A `Failure` for the first media or session file of the disc that is not there as it was added.
void RequireSources(const ZREditor& project, MenuMedia menus = MenuMedia::Remade);

/// The same for the media of one program chain.
void RequireSources(const ZREditor& project, const PGCEditor& pgc, MenuMedia menus = MenuMedia::Remade);

/// Opens the session of each medium that the project's program chains play, which reads the file of one that
/// has changed since the project recorded it, so that a damaged one fails the work that would save the
/// project before it starts. Adding a medium again is what mends its session, so where one of `added` has a
/// damaged session of its own, the work goes ahead whatever the others hold.
void RequireWholeSessions(const ZREditor& project, const std::vector<FileSpec>& added);

/// Whether `file` is, or holds, the project's file or one of its media or session files, under whatever name.
bool ProjectNeeds(const ZREditor& project, const FileSpec& file);

}  // namespace authoring
